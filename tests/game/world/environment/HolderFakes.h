#pragma once

// What the holder tests share: a stand-in for a character (contents, owner of
// its carry slot and the character the slot asks for, as the character
// controller is), a stand-in for a carried thing and for a hiding place's
// owner, all writing what they are told to one journal in call order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/progress/Statistics.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/environment/IContainerOwner.h"
#include "game/world/environment/IWearable.h"

namespace holder_test {

using Ostrel::Environment::BaseContainer;
using Ostrel::Environment::IContainerCharacter;
using Ostrel::Environment::IContainerOwner;
using Ostrel::Environment::IWearable;

using Journal = std::vector<std::string>;

inline std::string Flag(bool value) {
    return value ? "true" : "false";
}

// A carried thing, or (with a character) a character. Writes every call as
// "<object>.<call>".
class Actor : public engine::Behaviour,
              public IWearable,
              public IContainerOwner,
              public IContainerCharacter {
public:
    Journal* journal = nullptr;
    bool character = true;
    bool local = false;
    // The last pose OnExtractFromContainer was given.
    engine::Vector3 extractedAt;
    engine::Quaternion extractedRotation;

    void OnPlacedInContainer(BaseContainer& container, bool hide) override {
        Note("OnPlacedInContainer(" + container.Name() + "," + Flag(hide) + ")");
    }
    void OnExtractFromContainer(const engine::Vector3& position,
                                const engine::Quaternion& rotation) override {
        Note("OnExtractFromContainer");
        extractedAt = position;
        extractedRotation = rotation;
        GetTransform().SetPositionAndRotation(position, rotation);
    }
    void OnChangeContainer(BaseContainer& container) override {
        Note("OnChangeContainer(" + container.Name() + ")");
    }
    void Show(bool replay) override { Note("Show(" + Flag(replay) + ")"); }
    void Hide(Action action) override {
        Note(std::string("Hide(") + (action ? "action" : "none") + ")");
    }
    IContainerCharacter* Character() override { return character ? this : nullptr; }
    engine::GameObject& WearableObject() override { return GetGameObject(); }
    engine::Transform& WearableTransform() override { return GetTransform(); }

    void OnContentsPlaced(IWearable& contents) override {
        Note("OnContentsPlaced(" + contents.WearableObject().Name() + ")");
    }
    void OnContentsRemoved(IWearable& contents) override {
        Note("OnContentsRemoved(" + contents.WearableObject().Name() + ")");
    }
    engine::GameObject& OwnerObject() override { return GetGameObject(); }
    engine::Transform& OwnerTransform() override { return GetTransform(); }

    bool IsLocalPlayer() const override { return local; }
    void SetMovementEnabled(bool enabled) override {
        Note("SetMovementEnabled(" + Flag(enabled) + ")");
    }
    void StopBattleMode(bool immidiate) override {
        Note("StopBattleMode(" + Flag(immidiate) + ")");
    }
    void HideImmediate() override { Note("HideImmediate"); }
    // The character's carry slot: a slot on its own object, as a character's.
    BaseContainer* PersonalContainer() const override {
        return GetGameObject().GetComponent<BaseContainer>();
    }
    void OnChangePersonalContainer(BaseContainer& source, BaseContainer& destination) override {
        Note("OnChangePersonalContainer(" + source.Name() + "," + destination.Name() + ")");
    }

private:
    void Note(const std::string& call) {
        if (journal != nullptr) {
            journal->push_back(Name() + "." + call);
        }
    }
};

// The owner of a hiding place's slot (no character), as the hiding place's
// component is.
class PlaceOwner : public engine::Behaviour, public IContainerOwner {
public:
    Journal* journal = nullptr;

    void OnContentsPlaced(IWearable& contents) override {
        journal->push_back(Name() + ".OnContentsPlaced(" + contents.WearableObject().Name() + ")");
    }
    void OnContentsRemoved(IWearable& contents) override {
        journal->push_back(Name() + ".OnContentsRemoved(" + contents.WearableObject().Name() + ")");
    }
    engine::GameObject& OwnerObject() override { return GetGameObject(); }
    engine::Transform& OwnerTransform() override { return GetTransform(); }
    IContainerCharacter* Character() override { return nullptr; }
};

// Empties the statistics counters for its lifetime and puts them back after.
class StatisticsScope {
public:
    StatisticsScope()
        : savedLevel_(Statistics::LevelStatisticsData), savedGame_(Statistics::GameStatisticsData) {
        Statistics::LevelStatisticsData = {};
        Statistics::GameStatisticsData = {};
    }
    ~StatisticsScope() {
        Statistics::LevelStatisticsData = savedLevel_;
        Statistics::GameStatisticsData = savedGame_;
    }
    StatisticsScope(const StatisticsScope&) = delete;
    StatisticsScope& operator=(const StatisticsScope&) = delete;

private:
    StatisticsData savedLevel_;
    StatisticsData savedGame_;
};

// A world with the statistics counters emptied before and put back after.
class HolderWorld : public ::testing::Test {
public:
    engine::GameObject& Make(const std::string& name, const engine::Vector3& position,
                             engine::GameObject* parent = nullptr) {
        engine::GameObject& object = world.CreateGameObject(name);
        if (parent != nullptr) {
            object.GetTransform().SetParent(&parent->GetTransform(), false);
        }
        object.GetTransform().SetPosition(position);
        return object;
    }
    // A character (or, with `isCharacter` false, a thing) at `position`.
    Actor& MakeActor(const std::string& name, const engine::Vector3& position, bool isCharacter,
                     bool isLocal, engine::GameObject* parent = nullptr) {
        Actor& actor = Make(name, position, parent).AddComponent<Actor>();
        actor.journal = &journal;
        actor.character = isCharacter;
        actor.local = isLocal;
        return actor;
    }
    // A hiding place's slot on its own object, with its three points.
    BaseContainer& MakePlace(const std::string& name, const engine::Vector3& position) {
        engine::GameObject& place = Make(name, position);
        BaseContainer& slot = place.AddComponent<BaseContainer>();
        PlaceOwner& owner = place.AddComponent<PlaceOwner>();
        owner.journal = &journal;
        slot.SetOwner(&owner);
        slot.EnemyPoint =
            &Make(name + "Enemy", position + engine::Vector3(0, 0.5f, 0), &place).GetTransform();
        slot.CharacterPoint =
            &Make(name + "Seat", position + engine::Vector3(0, 0.2f, 0.3f), &place).GetTransform();
        slot.WearableObjectPoint =
            &Make(name + "Shelf", position + engine::Vector3(0, 1, 0), &place).GetTransform();
        return slot;
    }
    // A character's own carry slot on the character's object, owned by it.
    BaseContainer& MakeCarrySlot(Actor& carrier) {
        BaseContainer& slot = carrier.GetGameObject().AddComponent<BaseContainer>();
        slot.IsPlayer = true;
        slot.VisibilityContain = true;
        slot.SetOwner(&carrier);
        slot.EnemyPoint = &Make(carrier.Name() + "Shoulder",
                                carrier.GetTransform().Position() + engine::Vector3(0, 1.5f, 0),
                                &carrier.GetGameObject())
                               .GetTransform();
        slot.WearableObjectPoint =
            &Make(carrier.Name() + "Hands",
                  carrier.GetTransform().Position() + engine::Vector3(0, 1, 0.4f),
                  &carrier.GetGameObject())
                 .GetTransform();
        return slot;
    }

    StatisticsScope statistics;
    engine::World world;
    Journal journal;
};

}  // namespace holder_test
