// Sight on the real Level_01 content: the level's probe grid has lit and dark
// places, and its guard, whose vision sensor sits on the template's
// "Bip001 Head", detects the player standing in the light but not the player
// standing in the dark at the same distance.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Mathf.h"
#include "engine/graph/GraphOwner.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/LightProbes.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/sensors/LightSensor.h"
#include "game/ai/sensors/SuspicionMeter.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/ai/updater/AIUpdater.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/core/GlobalEvents.h"
#include "game/framework/save/SaveManager.h"
#include "tests/game/ContentLevelFixture.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace ai_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
// Metres from the guard to both places.
constexpr float kAway = 4.5f;

using Ostrel::AI::Sensor::SuspicionMeter;
using Ostrel::AI::Sensor::VisionSensor;

class VisionLevel : public test_support::ContentLevelFixture {
protected:
    void LoadLevel() {
        auto& scenes = engine::SceneManager::Of(world);
        ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
        ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
        // The level's guards patrol their routes; this test needs them at
        // their posts, so they get no route before their first frame.
        for (AIGuardController* controller : AIGuardController::Instances()) {
            controller->PatrolRoute = {};
        }
        ApplicationManager::FinishLoadScene = true;
        for (int frames = 0; AIUpdater::IsLoading() && frames < 30; ++frames) {
            world.Step(kFrame);
        }
        ASSERT_FALSE(AIUpdater::IsLoading());
        // Nor may they act on what they see: their graphs are switched off
        // once begun (the updater still ticks their senses).
        for (AIGuardController* controller : AIGuardController::Instances()) {
            ASSERT_NE(controller->Tree(), nullptr);
            controller->Tree()->SetEnabled(false);
        }
        // The guard at its post under the lamp.
        for (AIGuardController* controller : AIGuardController::Instances()) {
            if (controller->GetGameObject().Name() == "Guard") {
                guard = controller;
            }
        }
        ASSERT_NE(guard, nullptr) << "Level_01 has its guard \"Guard\"";
        player = Ostrel::CharacterController::LocalPlayer();
        ASSERT_NE(player, nullptr);
    }
    // The floor point `kAway` m from the guard, `degrees` to the right of
    // where it looks.
    [[nodiscard]] engine::Vector3 Beside(float degrees) const {
        const engine::Transform& t = guard->GetTransform();
        const engine::Vector3 forward = t.Forward();
        const float yaw = std::atan2(forward.x, forward.z) + degrees * engine::Mathf::Deg2Rad;
        return t.Position() + engine::Vector3{std::sin(yaw), 0.0f, std::cos(yaw)} * kAway;
    }
    void StandAt(const engine::Vector3& at) {
        player->GetTransform().SetPosition(at);
        if (auto* agent = player->GetComponent<engine::NavMeshAgent>()) {
            (void)agent->Warp(at);
        }
    }
    // Stands the player at `at` for `seconds` of frames.
    void Watch(const engine::Vector3& at, float seconds) {
        StandAt(at);
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            world.Step(kFrame);
        }
    }

    AIGuardController* guard = nullptr;
    Ostrel::CharacterController* player = nullptr;
    int seen = 0;
    int detected = 0;
};

TEST_F(VisionLevel, TheGuardDetectsThePlayerInTheLightButNotInTheDarkAtTheSameDistance) {
    engine::LogCapture log;
    LoadLevel();
    ASSERT_FALSE(HasFatalFailure());
    VisionSensor* sight = guard->Sight();
    ASSERT_NE(sight, nullptr) << "the guard template carries a vision sensor";
    EXPECT_EQ(sight->GetGameObject().Name(), "Bip001 Head");
    auto* hub = Ostrel::Events::GlobalEvents::Instance();
    ASSERT_NE(hub, nullptr) << "the level carries the events hub";
    hub->OnVisionSensorBlueZoneDetect.Add(
        *hub, [this](AIAgent* source, engine::GameObject* who, float) {
            seen += source == guard && who == &player->GetGameObject() ? 1 : 0;
        });
    hub->OnVisionSensorRedZoneDetect.Add(
        *hub, [this](AIAgent* source, engine::GameObject* who, float) {
            detected += source == guard && who == &player->GetGameObject() ? 1 : 0;
        });
    EXPECT_GT(engine::LightProbes::Count(), 0u);
    const engine::Vector3 dark = Beside(35.0f);
    const engine::Vector3 lit = Beside(-15.0f);

    Watch(dark, 12.0f);
    EXPECT_LT(LightSensor::LightOf(*player), 0.15f) << "the dark place is dark";
    EXPECT_GT(seen, 0) << "in the dark the player is in sight";
    EXPECT_EQ(detected, 0) << "but not detected";
    EXPECT_FALSE(sight->LastDetectedPlayer.IsAlive());
    auto* meter = guard->GetComponent<SuspicionMeter>();
    ASSERT_NE(meter, nullptr);
    EXPECT_GT(meter->Shown(), 0.0f) << "the meter over the guard shows the suspicion";
    EXPECT_LT(meter->Shown(), 1.0f);

    Watch(lit, 8.0f);
    EXPECT_GT(LightSensor::LightOf(*player), 0.8f) << "the lit place is lit";
    EXPECT_GT(detected, 0) << "in the light the player is detected";
    EXPECT_EQ(sight->LastDetectedPlayer.Get(), &player->GetGameObject());
    EXPECT_TRUE(meter->Alarmed());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "LightSensor"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "VisionSensor"));
}

}  // namespace
}  // namespace ai_test
