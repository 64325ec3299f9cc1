#pragma once

// What the interaction tests share: the interaction layers registered as the
// build list names them, a stand-in interactive object that writes what it is
// told to a journal, and a player with its interaction controller standing at
// the origin facing +z.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/interaction/HologramView.h"
#include "game/characters/interaction/InteractionController.h"
#include "game/world/environment/IInteractable.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace interaction_test {

using character_test::CharacterController;
using Ostrel::Character::Interaction::HologramView;
using Ostrel::Character::Interaction::IInteractable;
using Ostrel::Character::Interaction::IInteractionItem;
using Ostrel::Character::Interaction::InteractableType;
using Ostrel::Character::Interaction::InteractionController;
using Ostrel::Environment::IContainerCharacter;

using Journal = std::vector<std::string>;

inline constexpr int kInteractionLayer = 8;
inline constexpr int kVisibilityLayer = 9;
inline constexpr int kVisibilityOnlyLayer = 10;
inline constexpr int kAntiSensorLayer = 15;

// An interactive object: selection, availability and the interaction calls
// it receives, each as "<object>.<call>".
class FakeItem final : public engine::Behaviour, public IInteractable, public IInteractionItem {
public:
    Journal* journal = nullptr;
    InteractableType type = InteractableType::Door;
    bool available = true;

    [[nodiscard]] InteractableType InteratableType() const override { return type; }
    void ShowSelection() override { Note("ShowSelection"); }
    void HideSelection() override { Note("HideSelection"); }
    [[nodiscard]] bool GetAvailability() const override { return available; }
    void InteractStart(IContainerCharacter* subject) override {
        Note(subject != nullptr ? "InteractStart" : "InteractStart(none)");
    }
    void InteractEnd(IContainerCharacter*) override { Note("InteractEnd"); }
    [[nodiscard]] float GetDuration() const override { return 0.0f; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    void Note(const std::string& call) {
        if (journal != nullptr) {
            journal->push_back(GetGameObject().Name() + "." + call);
        }
    }
};

class InteractionFixture : public character_test::CharacterFixture {
protected:
    InteractionFixture() {
        engine::Layers::Register(kInteractionLayer, "Interaction");
        engine::Layers::Register(kVisibilityLayer, "Visibility");
        engine::Layers::Register(kVisibilityOnlyLayer, "VisibilityOnly");
        engine::Layers::Register(kAntiSensorLayer, "InteractionAntiSensor");
        HologramView::SetOn(false);
    }
    ~InteractionFixture() override {
        HologramView::SetOn(false);
        engine::Layers::ResetToDefaults();
    }

    // The local player at the origin facing +z, its chest at kChestHeight.
    CharacterController& MakePlayer() {
        CharacterController& player =
            MakeCharacter({.name = "Player", .tag = "Player", .guard = false, .interaction = true});
        player.GetGameObject().SetLayer(kInteractionLayer);
        return player;
    }
    // A guard on the interaction layer, as the template makes one.
    CharacterController& MakeGuard(const std::string& name, const engine::Vector3& at) {
        CharacterController& guard = MakeCharacter({.name = name, .interaction = true});
        guard.GetGameObject().SetLayer(kInteractionLayer);
        guard.GetTransform().SetPosition(at);
        return guard;
    }
    // A small interactive box centred at `at`.
    FakeItem& MakeItem(const std::string& name, const engine::Vector3& at,
                       int layer = kInteractionLayer) {
        engine::GameObject& object = Make(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
        FakeItem& item = object.AddComponent<FakeItem>();
        item.journal = &journal;
        return item;
    }
    // A thin wall across the way at `z`, on the given sight-blocking layer.
    void MakeWall(float z, int layer = kVisibilityLayer) {
        engine::GameObject& wall = Make("Wall");
        wall.SetLayer(layer);
        wall.GetTransform().SetPosition({0, 1, z});
        wall.AddComponent<engine::BoxCollider>().SetSize({4, 2, 0.05f});
    }
    [[nodiscard]] static InteractionController& Controller(const CharacterController& character) {
        return *character.GetInteractionController();
    }
    [[nodiscard]] static engine::Vector3 Chest(const engine::Vector3& ground) {
        return ground + engine::Vector3(0, character_test::kChestHeight, 0);
    }

    Journal journal;
};

}  // namespace interaction_test
