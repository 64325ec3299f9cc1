#pragma once

// What the weapon tests share: the character fixture (a level world with
// sound, animation and physics, the demo content's resources) and armed
// characters built as their templates build them: an arsenal beside the
// controller and the right-hand socket child that carries the weapon object.
// The weapon table is the demo content's, whose "Pistol" row makes a gun.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneManager.h"
#include "game/framework/config/ConfigWeapons.h"
#include "game/weapons/firearms/Arsenal.h"
#include "game/weapons/firearms/Gun.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace weapon_test {

using Ostrel::CharacterController;
using Ostrel::Weapon::Arsenal;
using Ostrel::Weapon::Equipment;
using Ostrel::Weapon::Gun;

// Where the socket sits on the character: at the right hand, in front of
// the chest, so the muzzle is just outside the 0.3 m capsule.
inline const engine::Vector3 kSocket{0.2f, 1.2f, 0.3f};

class WeaponFixture : public character_test::CharacterFixture {
protected:
    WeaponFixture() {
        Ostrel::DB::ConfigWeapons::ResetForTests();
        NameContentLayers();
    }
    ~WeaponFixture() override { Ostrel::DB::ConfigWeapons::ResetForTests(); }

    // A character with an arsenal of `slots` at `position`, turned `yaw`
    // degrees about the vertical (0 faces +z).
    Arsenal& MakeArmed(std::vector<Equipment> slots, const character_test::Build& build = {},
                       const engine::Vector3& position = {}, float yaw = 0, bool socket = true) {
        CharacterController& character = MakeCharacter(build);
        engine::GameObject& object = character.GetGameObject();
        object.GetTransform().SetPositionAndRotation(position,
                                                     engine::Quaternion::Euler(0, yaw, 0));
        if (socket) {
            Make(Arsenal::kSocketRightHand, &object).GetTransform().SetLocalPosition(kSocket);
        }
        auto& arsenal = object.AddComponent<Arsenal>();
        arsenal.Equipment = std::move(slots);
        return arsenal;
    }

    // A static box collider (a wall), centre and size in metres.
    engine::GameObject& MakeWall(const engine::Vector3& center, const engine::Vector3& size,
                                 int layer = 0) {
        engine::GameObject& wall = Make("Wall");
        wall.SetLayer(layer);
        wall.GetTransform().SetPosition(center);
        wall.AddComponent<engine::BoxCollider>().SetSize(size);
        return wall;
    }

    // The layers the templates and the gun's mask name, registered from the
    // content's build list as the host does.
    void NameContentLayers() {
        ASSERT_TRUE(engine::SceneManager::Of(world).LoadBuildList(STEALTH_CONTENT_DIR));
    }

    [[nodiscard]] static Gun* GunOf(Arsenal& arsenal) {
        return dynamic_cast<Gun*>(arsenal.CurrentWeapon());
    }
};

}  // namespace weapon_test
