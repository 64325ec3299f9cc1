#pragma once

// What the attack-goal tests share: a guard's weapon that answers the
// line-of-fire check as the test says and records the frame of every shot
// and every check, an arsenal holding it, and guards of the AI fixture armed
// with them, standing at a point and facing a direction.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "game/characters/character/IArsenal.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {

class TestWeapon final : public Ostrel::Character::IWeapon {
public:
    bool reach = true;                // what CheckAttack answers
    std::vector<std::int64_t> shots;  // the frame of every shot
    int checks = 0;
    int bullets = 1000;  // the slot's, one spent per shot

    bool Fire(float /*characterSpread*/) override {
        shots.push_back(engine::Time::FrameCount());
        --bullets;
        return true;
    }
    [[nodiscard]] float AimDistance() const override { return 5.0f; }
    [[nodiscard]] bool CheckAttack(Ostrel::CharacterController& /*target*/) override {
        ++checks;
        return reach;
    }
};

// One loaded slot holding `weapon`; `weapon` null: a slot with no weapon
// object.
class TestArsenal final : public engine::Behaviour, public Ostrel::Character::IArsenal {
public:
    std::shared_ptr<TestWeapon> weapon = std::make_shared<TestWeapon>();

    [[nodiscard]] int SlotCount() const override { return 1; }
    [[nodiscard]] int CurrentWeaponIndex() const override { return 0; }
    [[nodiscard]] bool CurrentSlot(std::string& name, int& bullets) const override {
        name = "Pistol";
        bullets = weapon->bullets;
        return true;
    }
    [[nodiscard]] Ostrel::Character::IWeapon* CurrentWeapon() override { return weapon.get(); }
    void NextWeapon(bool /*nonEmpty*/, bool /*tryPreserveType*/) override {}
    void PrevWeapon() override {}
    void ChangeWeapon(int /*index*/, bool /*force*/) override {}
    void Show() override {}
    void Hide() override {}
    void ShowImmediate() override {}
    void HideImmediate() override {}
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

class AttackFixture : public AIFixture {
protected:
    AttackFixture() { WallAndRoom(); }

    // A graph-less guard with a TestArsenal at `at`, facing `facing`.
    AIGuardController& ArmedGuard(const engine::Vector3& at, const engine::Vector3& facing,
                                  const std::string& name = "Guard") {
        GuardBuild build;
        build.at = at;
        build.name = name;
        build.graph = false;
        AIGuardController& guard = MakeGuard(build);
        guard.GetGameObject().AddComponent<TestArsenal>();
        guard.GetTransform().SetForward(facing);
        return guard;
    }
    static CharacterController& CharacterOf(const AIGuardController& guard) {
        return *guard.GetComponent<CharacterController>();
    }
    static TestWeapon& WeaponOf(const AIGuardController& guard) {
        return *guard.GetComponent<TestArsenal>()->weapon;
    }
    static engine::Ref<engine::GameObject> ObjectRef(CharacterController& character) {
        return engine::Ref<engine::GameObject>(character.GetGameObject());
    }
};

}  // namespace ai_test
