// The hologram class of a renderer: its material tag and colours, its own
// material copy (freed when replaced), a missing colour, and the manager's
// sweep of at most 15 changers per frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/hologram/HologramTypeChanger.h"
#include "game/framework/config/ColorManagerConfig.h"
#include "tests/game/characters/hologram/HologramTestSupport.h"

namespace hologram_test {
namespace {

using HoloType = HologramTypeChanger::HoloType;

class HologramTypeChangerTest : public HologramFixture {
protected:
    HologramTypeChangerTest() : shared(std::make_shared<engine::Material>()) {
        shared->SetName("Wall");
        shared->SetColor("_Color", engine::Color(0.5f, 0.5f, 0.5f, 1));
    }
    // A renderer with the shared material and a changer of class `type`.
    HologramTypeChanger& Changer(HoloType type, const std::string& name = "Object") {
        // The order matters: the renderer gets its material and the changer its class before
        // RefreshMaterial builds the copy. Tests can then read _CurrentMaterial without running a
        // frame.
        engine::GameObject& object = Make(name);
        object.AddComponent<engine::MeshRenderer>().SetSharedMaterial(shared);
        auto& changer = object.AddComponent<HologramTypeChanger>();
        changer.holoTypeList = {type};
        changer.RefreshMaterial(shared);
        return changer;
    }
    // Reads the expected colour straight from the configuration and not through ColorNamed, so
    // that the code under test does not supply its own answer. The name must be one that the
    // configuration holds.
    static engine::Color Named(const char* name) {
        return Ostrel::DB::ColorManagerConfig::Instance()->GetRefColor(name)->color;
    }
    std::shared_ptr<engine::Material> shared;
};

TEST_F(HologramTypeChangerTest, EachClassHasItsTagAndItsColours) {
    struct Case {
        HoloType type;
        const char* tag;
        const char* color;
    };
    // Tag and colour are independent. InteractiveObject and EnemyObject share the tag "All" but
    // have their own colours, while VisionZone has its own tag and borrows the colour of
    // EnemyObject. The value 42, which matches no class listed here, falls back to the look of
    // All.
    const std::vector<Case> cases = {
        {HoloType::All, "All", "Hologram All"},
        {HoloType::CharacterHero, "Character", "Hologram Character Hero"},
        {HoloType::CharacterEnemy, "Character", "Hologram Character Enemy"},
        {HoloType::InteractiveObject, "All", "Hologram Interactive Object"},
        {HoloType::EnemyObject, "All", "Hologram Enemy Object"},
        {HoloType::TerminalLinesIn, "TerminalLinesIn", "Hologram Terminal Lines In"},
        {HoloType::TerminalLinesOut, "TerminalLinesOut", "Hologram Terminal Lines Out"},
        {HoloType::Terminal, "Terminal", "Hologram Terminal"},
        {HoloType::VisionZone, "VisionZone", "Hologram Enemy Object"},
        {static_cast<HoloType>(42), "All", "Hologram All"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        // A new capture for each case, so that the count of zero warnings below speaks for this
        // class alone.
        const engine::LogCapture log;
        HologramTypeChanger& changer = Changer(c.type);
        const engine::Material& material = *changer._CurrentMaterial;
        EXPECT_EQ(material.GetTag("HoloType", false), c.tag);
        EXPECT_EQ(material.GetColor("_HoloColor"), Named(c.color));
        // The back colour is found by adding " Back" to the name, as in "Hologram Terminal Back".
        EXPECT_EQ(material.GetColor("_HoloBackColor"),
                  Named((std::string(c.color) + " Back").c_str()));
        EXPECT_EQ(material.GetColor("_Color"), shared->GetColor("_Color"))
            << "a copy of its source";
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "the content holds every colour";
    }
    // Checked after all the cases, since any changer that wrote to its source and not to its copy
    // would have left a tag here.
    EXPECT_EQ(shared->GetTag("HoloType", false), "") << "the shared material is untouched";
}

TEST_F(HologramTypeChangerTest, AMissingColourIsAWarningOnceAndWhite) {
    const engine::LogCapture log;
    EXPECT_EQ(HologramTypeChanger::ColorNamed("Hologram Nowhere", "Crate"),
              HologramTypeChanger::kDefaultColor);
    EXPECT_EQ(HologramTypeChanger::ColorNamed("Hologram Nowhere", "Crate"),
              HologramTypeChanger::kDefaultColor);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Hologram Nowhere"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Crate"));
    // Both calls returned the default colour, but only the first may warn. The warning names the
    // colour and the object that asked for it.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(HologramTypeChangerTest, TheRendererOwnsOneCopyAndReplacedCopiesAreFreed) {
    HologramTypeChanger& changer = Changer(HoloType::CharacterEnemy);
    engine::Renderer& renderer = *changer._Renderer.Get();
    // Weak pointers, so that the test's own list does not keep the replaced copies alive and spoil
    // the count below.
    std::vector<std::weak_ptr<engine::Material>> copies;
    // The class alternates between All and Terminal, starting from CharacterEnemy, so every call
    // is a real change and makes a new copy. The last pass, 199, is odd and leaves Terminal in
    // use.
    for (int i = 0; i < 200; ++i) {
        changer.holoTypeList = {i % 2 == 0 ? HoloType::All : HoloType::Terminal};
        changer.UpdateHoloType();
        copies.push_back(changer._CurrentMaterial);
    }
    EXPECT_EQ(renderer.SharedMaterial(), changer._CurrentMaterial);
    EXPECT_TRUE(renderer.OwnsMaterial(0));
    int alive = 0;
    for (const auto& copy : copies) {
        alive += copy.expired() ? 0 : 1;
    }
    EXPECT_EQ(alive, 1) << "only the copy in use lives";
    const engine::Material* current = changer._CurrentMaterial.get();
    // The list still holds Terminal from the last pass, so this call has nothing to change and
    // must keep the same material object.
    changer.UpdateHoloType();
    EXPECT_EQ(changer._CurrentMaterial.get(), current) << "unchanged class: no new copy";
    std::weak_ptr<engine::Material> last = changer._CurrentMaterial;
    world.Destroy(&changer.GetGameObject());
    Frames(1);
    EXPECT_TRUE(last.expired()) << "the copy goes with its renderer";
}

TEST_F(HologramTypeChangerTest, TheSweepRefreshesAtMostFifteenChangersPerFrame) {
    std::vector<HologramTypeChanger*> changers;
    for (int i = 0; i < 31; ++i) {
        changers.push_back(&Changer(HoloType::CharacterEnemy, "Guard" + std::to_string(i)));
    }
    // Made after the 31 guards, which makes 32 changers in all. It is counted among the instances
    // but never among the demoted.
    Make("Empty").AddComponent<HologramTypeChanger>();  // no renderer: skipped
    for (HologramTypeChanger* changer : changers) {
        // Only the list is written and UpdateHoloType is not called, so the changers take on the
        // new class only when the manager's sweep reaches them.
        changer->holoTypeList = {HoloType::All};
    }
    Manager();
    const auto demoted = [&] {
        int n = 0;
        for (const HologramTypeChanger* changer : changers) {
            n += changer->_CurrentHoloType == HoloType::All ? 1 : 0;
        }
        return n;
    };
    std::vector<int> counts;
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        counts.push_back(demoted());
    }
    // The steps are 1, 15, 15 and 0: the first frame refreshes a single guard, the next two the
    // full 15 each, and by the third all 31 are done.
    EXPECT_EQ(counts, (std::vector<int>{1, 16, 31, 31}));
    EXPECT_EQ(HologramTypeChanger::Instances().size(), 32u);
}

TEST_F(HologramTypeChangerTest, ADeadGuardShowsAsAllWithinOneSweepAndADeadPlayerKeepsItsClass) {
    struct Case {
        const char* what;
        character_test::Build build;
        HoloType type;
        HoloType afterDeath;
    };
    const std::vector<Case> cases = {
        {"a guard", {.name = "Guard"}, HoloType::CharacterEnemy, HoloType::All},
        {"the player",
         {.name = "Player", .tag = "Player", .guard = false},
         HoloType::CharacterHero,
         HoloType::CharacterHero},
    };
    // One manager serves both cases, since its sweep is what makes a changer notice the death.
    Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterController& character = MakeCharacter(c.build);
        // The changer sits on a child of the character, so it has to find out about the death from
        // an object above its own.
        engine::GameObject& body = Make("Body", &character.GetGameObject());
        body.AddComponent<engine::MeshRenderer>().SetSharedMaterial(shared);
        auto& changer = body.AddComponent<HologramTypeChanger>();
        changer.holoTypeList = {c.type};
        changer.RefreshMaterial(shared);
        Frames(2);
        character.Kill(nullptr, false, true);
        Frames(2);  // one pass over so few changers
        // The test never rewrites holoTypeList after the death. The guard's change from
        // CharacterEnemy to All comes from its being dead, while the player, killed in the same
        // way, stays CharacterHero.
        EXPECT_EQ(changer._CurrentHoloType, c.afterDeath);
        EXPECT_EQ(changer._CurrentMaterial->GetTag("HoloType", false),
                  HologramTypeChanger::LookOf(c.afterDeath).tag);
    }
}

}  // namespace
}  // namespace hologram_test
