// The authored content arms the characters: the guard's template carries an
// arsenal with a pistol, the player's a pistol and an empty slot, and the
// pistol's template makes a gun under the right-hand socket whose shot goes
// where the character faces.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/LogCapture.h"
#include "engine/scene/Instantiate.h"
#include "tests/game/weapons/firearms/WeaponTestSupport.h"

namespace weapon_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

class WeaponTemplates : public WeaponFixture {};

TEST_F(WeaponTemplates, TheCharacterTemplatesCarryArmedArsenalsWithARightHandSocket) {
    struct Case {
        const char* path;
        // The expected weapon names in slot order, where "" marks a slot that exists but holds
        // nothing.
        std::vector<std::string> slots;
    };
    for (const Case& c :
         {Case{"Prefabs/Guard", {"Pistol"}}, Case{"Prefabs/Player", {"Pistol", ""}}}) {
        SCOPED_TRACE(c.path);
        const auto prefab = engine::Resources::Load<engine::Template>(c.path);
        ASSERT_NE(prefab, nullptr);
        // Capturing starts before the template is instantiated, so messages from building the
        // character and from equipping the weapon are both seen.
        LogCapture log;
        engine::GameObject& object = engine::Instantiate(*prefab);
        auto* arsenal = object.GetComponent<Arsenal>();
        ASSERT_NE(arsenal, nullptr);
        // Fatal, because the loop below indexes Equipment by the expected slots.
        ASSERT_EQ(arsenal->SlotCount(), static_cast<int>(c.slots.size()));
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_EQ(arsenal->Equipment[i].Name, c.slots[i]);
            // Both sides are booleans: a named slot must hold at least one bullet and an empty
            // slot must hold none.
            EXPECT_EQ(arsenal->Equipment[i].Bullets > 0, !c.slots[i].empty());
        }
        // The weapon has to be selected first, since GunOf only looks at the arsenal's current
        // weapon.
        arsenal->ChangeWeapon(0, true);
        Gun* gun = GunOf(*arsenal);
        ASSERT_NE(gun, nullptr);
        // The gun must hang directly under the socket, so that it follows the hand's position and
        // rotation.
        EXPECT_EQ(gun->GetTransform().Parent(),
                  object.GetTransform().Find(Arsenal::kSocketRightHand));
        engine::Ray ray;
        ASSERT_TRUE(gun->ShotRay(ray));
        // The ray is compared with the object's own forward axis, so the check holds whatever
        // rotation the template gives the character.
        const engine::Vector3 facing = object.GetTransform().Forward();
        EXPECT_NEAR(ray.direction.x, facing.x, 1e-4f);
        EXPECT_NEAR(ray.direction.z, facing.z, 1e-4f);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        // Any captured entry fails the test, and its text is printed to show what the counts above
        // cannot.
        for (const auto& entry : log.Entries()) {
            ADD_FAILURE() << entry.message;
        }
        world.DestroyImmediate(&object);
    }
}

TEST_F(WeaponTemplates, TheWeaponTableNamesThePistolsTemplate) {
    const auto table = Ostrel::DB::ConfigWeapons::Instance();
    ASSERT_NE(table, nullptr);
    const auto pistol = table->GetWeapon("Pistol");
    ASSERT_TRUE(pistol.has_value());
    ASSERT_NE(pistol->prefab, nullptr);
    // The pointers themselves are compared: the table's row and a direct load by path must give
    // the same template object, not two equal copies.
    EXPECT_EQ(pistol->prefab, engine::Resources::Load<engine::Template>("Weapons/Pistol"));
}

}  // namespace
}  // namespace weapon_test
