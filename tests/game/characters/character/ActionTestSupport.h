#pragma once

// What the action and carry tests share: a stand-in arsenal (the weapons are
// built after the characters) and a stand-in camera-focus point, each
// recording what the character asked of it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/characters/character/IArsenal.h"
#include "game/characters/character/ICameraFocusPoint.h"

namespace character_test {

class FakeWeapon final : public Ostrel::Character::IWeapon {
public:
    float aimDistance = 4.5f;
    bool ready = true;         // Fire reports a shot
    std::vector<float> shots;  // the spread of every shot asked for

    bool Fire(float characterSpread) override {
        shots.push_back(characterSpread);
        return ready;
    }
    [[nodiscard]] float AimDistance() const override { return aimDistance; }
    [[nodiscard]] bool CheckAttack(Ostrel::CharacterController& /*target*/) override {
        return true;
    }
};

// Slots in order; a slot without a weapon object stands for an empty slot.
class FakeArsenal final : public engine::Behaviour, public Ostrel::Character::IArsenal {
public:
    struct Slot {
        std::string name;
        int bullets = 0;
        std::shared_ptr<FakeWeapon> weapon;
    };
    std::vector<Slot> slots;
    int current = -1;
    std::vector<std::string> calls;  // "Show", "Hide", "Next(false,false)", ...

    [[nodiscard]] int SlotCount() const override { return static_cast<int>(slots.size()); }
    [[nodiscard]] int CurrentWeaponIndex() const override { return current; }
    [[nodiscard]] bool CurrentSlot(std::string& name, int& bullets) const override {
        if (current < 0 || current >= SlotCount()) {
            return false;
        }
        name = slots[static_cast<std::size_t>(current)].name;
        bullets = slots[static_cast<std::size_t>(current)].bullets;
        return true;
    }
    [[nodiscard]] Ostrel::Character::IWeapon* CurrentWeapon() override {
        if (current < 0 || current >= SlotCount()) {
            return nullptr;
        }
        return slots[static_cast<std::size_t>(current)].weapon.get();
    }
    void NextWeapon(bool nonEmpty, bool tryPreserveType) override {
        calls.push_back(std::string("Next(") + (nonEmpty ? "true" : "false") + "," +
                        (tryPreserveType ? "true" : "false") + ")");
        if (!slots.empty()) {
            current = (current + 1) % SlotCount();
        }
    }
    void PrevWeapon() override { calls.emplace_back("Prev"); }
    void ChangeWeapon(int index, bool /*force*/) override { current = index; }
    void Show() override { calls.emplace_back("Show"); }
    void Hide() override { calls.emplace_back("Hide"); }
    void ShowImmediate() override { calls.emplace_back("ShowImmediate"); }
    void HideImmediate() override { calls.emplace_back("HideImmediate"); }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

// Stores the weight it is given as it is (no weight map).
class FakeFocusPoint final : public engine::Behaviour, public Ostrel::Character::ICameraFocusPoint {
public:
    float weight = 0.0f;
    std::vector<float> weights;    // every weight asked for
    std::vector<float> distances;  // every distance asked for

    [[nodiscard]] float Weight() const override { return weight; }
    void SetWeight(float value) override {
        weight = value;
        weights.push_back(value);
    }
    void SetDistance(float distance) override { distances.push_back(distance); }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

}  // namespace character_test
