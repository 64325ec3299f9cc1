// The real Level_01 content: its security manager and noise table, and a
// shot fired near a guard raising the level's alert.

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/security/AlertThemes.h"
#include "game/ai/security/NoiseViz.h"
#include "game/ai/security/SecurityManager.h"
#include "game/ai/security/SonicManager.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/audio/SoundPlayer.h"
#include "game/ui/hud/AlertMeter.h"
#include "game/weapons/firearms/GunNoise.h"
#include "tests/game/ContentLevelFixture.h"

namespace ai_test {
namespace {

// Seconds in one step, so 30 steps make one second of game time.
constexpr float kFrame = 1.0f / 30.0f;

class SecurityLevel : public test_support::ContentLevelFixture {};

TEST_F(SecurityLevel, AShotNearTheLevelsGuardIsHeardAndRaisesTheAlert) {
    engine::LogCapture log;
    auto& scenes = engine::SceneManager::Of(world);
    // The build list is read before the scene is asked for by name. Both are asserted, because the
    // checks that follow look up objects of the loaded level.
    ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
    ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
    // The level is loaded straight through the scene manager here, so the flag that says loading
    // has finished is set by hand before the first step.
    ApplicationManager::FinishLoadScene = true;
    world.Step(kFrame);
    SecurityManager* security = SecurityManager::Instance();
    ASSERT_NE(security, nullptr);
    EXPECT_FLOAT_EQ(security->AlertTreshhold, 0.7f);
    EXPECT_GT(security->SonicSensorTriggered.Alert, 0.0f);
    const SonicManager* sonic = SonicManager::Instance();
    ASSERT_NE(sonic, nullptr);
    ASSERT_EQ(sonic->Config.size(), 11u);
    // The table is in step with the event kinds: entry i describes the kind whose value is i.
    // Config[0] below relies on this to name a kind by its index, so inserting or reordering
    // entries in the level would break it.
    for (std::size_t i = 0; i < sonic->Config.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(sonic->Config[i].Event), i) << "in kind order";
    }
    EXPECT_FALSE(sonic->Config[0].UsesAI) << "a guard's own steps would alarm it";
    const auto* themes = world.FindObjectOfType<AlertThemes>();
    ASSERT_NE(themes, nullptr);
    EXPECT_EQ(themes->ActionClip, "Theme_alert");

    ASSERT_FALSE(AIGuardController::Instances().empty());
    AIGuardController& guard = *AIGuardController::Instances().front();
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    // Two metres from the first guard, near enough for it to hear the shot. The player's own place
    // in the level does not matter.
    player->GetTransform().SetPosition(guard.GetTransform().Position() +
                                       engine::Vector3{0, 0, 2.0f});
    // Read before the shot. No step runs between the call and the two checks after it, so the
    // guard's hearing and the rise of the pending level must both happen inside the call.
    const float before = security->PreAlertLevel;
    Ostrel::Weapon::EmitGunNoise.Call(player->GetGameObject(),
                                      Ostrel::Weapon::GunNoiseKind::GunNoise);
    EXPECT_GT(guard.SonicSensor()->NoiseRegister, 0.0f);
    EXPECT_GT(security->PreAlertLevel, before);
    // The guard is handed the noise to check at one of its next sensor
    // updates; the other guard, farther off, hears it too faintly for that.
    ASSERT_GE(AIGuardController::Instances().size(), 2u);
    const AIGuardController& other = *AIGuardController::Instances()[1];
    // Both flags latch over one second of steps. The guard may take the noise on one update and
    // drop it on a later one, so looking once at the end could miss it.
    bool handed = false;
    bool otherHanded = false;
    for (int i = 0; i < 30; ++i) {
        world.Step(kFrame);
        handed = handed || guard.NoiseSource().Get() == &player->GetGameObject();
        otherHanded = otherHanded || other.isNoise();
    }
    EXPECT_TRUE(handed) << "the nearest guard gets the shot to check";
    EXPECT_FALSE(otherHanded);
    // Unlike the pending level, the shown level moves in the manager's updates, so it is checked
    // after the steps. While it is above zero, saving is refused.
    EXPECT_GT(security->AlertLevel, 0.0f);
    EXPECT_FALSE(SecurityManager::SavingIsAllowed());
    // The capture was opened before the level was loaded, so these two checks cover the loading as
    // well as the shot.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "SonicManager"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "security manager"));
}

TEST_F(SecurityLevel, TheAlertMusicTheMeterAndTheNoiseRingsShowTheLevelsAlert) {
    SoundManager::ResetForTests();  // an earlier world destroyed its manager
    engine::LogCapture log;
    auto& scenes = engine::SceneManager::Of(world);
    ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
    ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
    ApplicationManager::FinishLoadScene = true;
    world.Step(kFrame);
    SecurityManager* security = SecurityManager::Instance();
    ASSERT_NE(security, nullptr);
    const auto* meter = world.FindObjectOfType<AlertMeter>();
    ASSERT_NE(meter, nullptr);
    // With no alert yet the meter must be hidden, otherwise the check for it showing later would
    // prove nothing.
    EXPECT_FALSE(meter->Shown());
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);

    // Fills the pending level at once, but the shown level eases towards it and needs a number of
    // frames to pass the threshold. The loop allows one second and stops as soon as red alert is
    // reached.
    SecurityManager::SetAlertLevelUp(1.0f, 1.0f);
    for (int i = 0; i < 30 && !security->IsRedAlert(); ++i) {
        world.Step(kFrame);
    }
    ASSERT_TRUE(security->IsRedAlert());
    // One more step, so that a meter or theme object updated earlier in the frame than the manager
    // also sees the red alert.
    world.Step(kFrame);
    EXPECT_TRUE(meter->Shown());
    ASSERT_NE(sound->AlertPlayer(), nullptr);
    EXPECT_TRUE(sound->AlertPlayer()->isPlaying());
    ASSERT_TRUE(sound->AlertPlayer()->ClipConfig().has_value());
    EXPECT_EQ(sound->AlertPlayer()->ClipConfig()->Name, "Theme_alert");

    // The reset takes effect on the shown level in the manager's next update, and the second step
    // lets the meter and the music react to it.
    SecurityManager::ResetAlertLevel();
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_FALSE(security->IsRedAlert());
    EXPECT_FALSE(meter->Shown());
    // Accepts both a fade still to come and a player that has already gone silent, since the fade
    // may or may not be over after two steps.
    EXPECT_TRUE(sound->AlertPlayer()->HasPendingFadeOut() || !sound->AlertPlayer()->isPlaying())
        << "the alert music stops below the themes' point";

    // A bait's noise where the player cannot see it leaves a ring on the floor.
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    engine::GameObject& bait = world.CreateGameObject("Unseen noise");
    bait.GetTransform().SetPosition(player->GetTransform().Position() + engine::Vector3{1, 0, 1});
    // Called directly with the bait object as the source, so no throw or landing has to be played
    // out. The ring exists as soon as the call returns.
    SonicManager::EmitNoise(bait, SonicEvent::BaltNoise);
    const auto* ring = world.FindObjectOfType<NoiseViz>();
    ASSERT_NE(ring, nullptr);
    // The ring starts small and grows with time, so it gets a third of a second before its scale
    // is read.
    for (int i = 0; i < 10; ++i) {
        world.Step(kFrame);
    }
    EXPECT_GT(ring->GetTransform().LocalScale().x, 0.0f) << "it grows in the main camera's view";
    // The ring lies at the fixed floor height, whatever the height of the object that made the
    // noise.
    EXPECT_NEAR(ring->GetTransform().Position().y, NoiseViz::kFloorHeight, 1e-4f);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "AlertMeter"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "NoiseViz"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "TrackPrefab"));
}

}  // namespace
}  // namespace ai_test
