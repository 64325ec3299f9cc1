#pragma once

// What the character tests share: a level world with the services a
// character uses (sound, animation, physics), the demo content's resources
// (the human animator controller and the sound configuration), and a
// character built as its template builds it: the object with its companions
// and carry slot, a model child carrying the animator, the chest point
// "RaycastTarget" under it. Frames are 1/32 s, so stun timers step exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorService.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Analytics.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/ColliderController.h"
#include "game/characters/character/IGuardKind.h"
#include "game/characters/character/MovementController.h"
#include "game/characters/interaction/InteractionController.h"
#include "game/framework/audio/SoundConfig.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/audio/SoundPlayer.h"
#include "game/framework/progress/Statistics.h"
#include "game/framework/save/SerializationGate.h"
#include "game/ui/markers/SelectedMarker.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/visibility/VisibleObject.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace character_test {

using Ostrel::CharacterController;
using Ostrel::Character::AnimationController;
using Ostrel::Character::ColliderController;
using Ostrel::Character::MovementController;
using Ostrel::Environment::BaseContainer;

inline constexpr float kFrame = 1.0f / 32.0f;
inline constexpr float kCapsuleRadius = 0.3f;
inline constexpr float kCapsuleHeight = 1.8f;
inline constexpr float kChestHeight = 1.2f;

// Frames of kFrame in `seconds`.
inline int FramesIn(float seconds) {
    return static_cast<int>(std::lround(seconds / kFrame));
}

// A guard's appearance type as the guard layer will answer it.
class FakeGuardType final : public engine::Behaviour, public Ostrel::IGuardKind {
public:
    bool zombie = false;
    [[nodiscard]] bool IsZombie() const override { return zombie; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

// Counts the death messages its object receives.
class DeathListener final : public engine::Behaviour {
public:
    int deaths = 0;
    bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
        if (name == "OnDeathEvent") {
            ++deaths;
            return true;
        }
        return engine::Behaviour::ReceiveMessage(name, arg);
    }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

// How a test character is built.
struct Build {
    std::string name = "Guard";
    std::string tag = "AI";
    // The animator controller's resource path; empty: an animator without a
    // controller. `animator` false: no animator at all.
    std::string controller = "Animation/Human";
    bool animator = true;
    bool guard = true;  // carries a guard type
    bool zombie = false;
    int gateId = -1;        // -1: no save gate
    bool focusArm = false;  // a child "CameraFocusArm" under the model
    float health = 20;
    float armor = 0;
    // Carries an interaction controller and a selection marker, as the
    // templates' characters do.
    bool interaction = false;
};

class CharacterFixture : public ::testing::Test {
protected:
    CharacterFixture()
        : savedLevel_(Statistics::LevelStatisticsData), savedGame_(Statistics::GameStatisticsData) {
        Statistics::LevelStatisticsData = {};
        Statistics::GameStatisticsData = {};
        SoundManager::ResetForTests();
        SoundConfig::ResetForTests();
        engine::Analytics::ClearRecorded();
        world.AddService<engine::AudioService>(world);
        (void)engine::AnimatorService::Of(world);
        level = &world.CreateScene("Level_01");
        (void)world.SetActiveScene(*level);
        world.Step(kFrame);
    }
    ~CharacterFixture() override {
        SoundConfig::ResetForTests();
        Statistics::LevelStatisticsData = savedLevel_;
        Statistics::GameStatisticsData = savedGame_;
    }

    engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = world.CreateGameObject(name, level);
        if (parent != nullptr) {
            object.GetTransform().SetParent(&parent->GetTransform(), false);
        }
        return object;
    }

    // A character as its template makes it; the controller is added last,
    // so that it finds its companions when it wakes.
    CharacterController& MakeCharacter(const Build& build = {}) {
        engine::GameObject& object = Make(build.name);
        object.SetTag(build.tag);
        engine::GameObject& model = Make("Model", &object);
        engine::GameObject& chest = Make("RaycastTarget", &model);
        chest.GetTransform().SetLocalPosition({0, kChestHeight, 0});
        Make("Body", &model).AddComponent<engine::SkinnedMeshRenderer>();
        if (build.focusArm) {
            Make("CameraFocusArm", &model);
        }
        if (build.animator) {
            auto& animator = model.AddComponent<engine::Animator>();
            if (!build.controller.empty()) {
                animator.SetController(
                    engine::Resources::Load<engine::AnimatorController>(build.controller));
            }
        }
        auto& capsule = object.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(kCapsuleRadius);
        capsule.SetHeight(kCapsuleHeight);
        capsule.SetCenter({0, kCapsuleHeight / 2, 0});
        object.AddComponent<ColliderController>();
        object.AddComponent<engine::NavMeshAgent>();
        object.AddComponent<MovementController>();
        object.AddComponent<AnimationController>();
        object.AddComponent<VisibleObject>();
        object.AddComponent<BaseContainer>().IsPlayer = true;
        if (build.guard) {
            object.AddComponent<FakeGuardType>().zombie = build.zombie;
        }
        if (build.gateId >= 0) {
            object.AddComponent<SerializationGate>().myID = build.gateId;
        }
        if (build.interaction) {
            object.AddComponent<Ostrel::Character::Interaction::InteractionController>();
            object.AddComponent<SelectedMarker>();
        }
        auto& character = object.AddComponent<CharacterController>();
        character.Health = build.health;
        character.Armor = build.armor;
        return character;
    }

    void Frames(int count) { world.RunFrames(count, kFrame); }
    void Seconds(float seconds) { Frames(FramesIn(seconds)); }

    // Whether a pooled sound player plays the named sound.
    [[nodiscard]] static bool Played(const std::string& name) {
        SoundManager* manager = SoundManager::Instance();
        if (manager == nullptr) {
            return false;
        }
        for (const auto& pooled : manager->PlayerPool()) {
            const SoundPlayer* player = pooled.Get();
            if (player != nullptr && player->isPlaying() && player->ClipConfig() &&
                player->ClipConfig()->Name == name) {
                return true;
            }
        }
        return false;
    }

    [[nodiscard]] static bool AnimatorStunned(const CharacterController& character) {
        const AnimationController* animation = character.GetAnimationController();
        return animation != nullptr && animation->Stunned;
    }

    const test_support::ScopedResourcesRoot resources_{std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                       "resources"};
    test_support::TempFolder data_;
    const test_support::ScopedPersistentDataPath dataPath_{data_.Path().string()};
    engine::World world;
    engine::Scene* level = nullptr;

private:
    StatisticsData savedLevel_;
    StatisticsData savedGame_;
};

}  // namespace character_test
