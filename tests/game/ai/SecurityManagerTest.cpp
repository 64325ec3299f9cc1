// The level-wide alert: the pending level and its drain, the shown level and
// its threshold events, and the handlers of the hub's security events.

#include "game/ai/security/SecurityManager.h"

#include "game/ai/security/AlertThemes.h"
#include "game/ai/security/VoiceCueLink.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/LogCapture.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/characters/camera/PlayerGhost.h"
#include "game/framework/app/MissionsLink.h"
#include "game/missions/quests/QuestConditions.h"
#include "game/world/visibility/VisibleObject.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

// Agents that are neither a guard nor the camera kind, and a camera kind.
class TestDrone final : public engine::Behaviour, public AIAgent {};
// The fixture registers this type as the camera kind. Sources are told apart by their exact type,
// which is why the two classes need no members and why the drone counts as neither kind.
class TestCamera final : public engine::Behaviour, public AIAgent {};

// Kept in a function-local static because the recorder is a plain function with nowhere else to
// put its results. The list outlives a test, so a test that uses it clears it first.
std::vector<std::string>& Notifications() {
    static std::vector<std::string> posted;
    return posted;
}
void RecordNotification(MissionsLink::NotificationType, const std::string& text, float) {
    Notifications().push_back(text);
}

// The same arrangement for voice cues. The pointers are not owned and mean something only while
// the agents of the current test exist.
std::vector<AIAgent*>& Cues() {
    static std::vector<AIAgent*> cued;
    return cued;
}
void RecordCue(AIAgent* source) {
    Cues().push_back(source);
}

// Puts one SecurityManager into the world and counts its threshold events. Most tests write the
// two public levels themselves and call Step with a chosen time, which gives exact numbers without
// running whole frames. PreAlertLevel is the pending level that events raise, and AlertLevel is
// the shown level that follows it.
class Security : public AIFixture {
protected:
    Security() {
        manager = &Make("Security").AddComponent<SecurityManager>();
        SecurityManager::SetCameraType(std::type_index(typeid(TestCamera)));
        // Counting the events, instead of just reading IsRedAlert, lets a test tell a single
        // crossing from repeated ones.
        hub->OnAlertLevelTriggered.Add(*manager, [this](float) { ++triggered; });
        hub->OnAlertLevelSwitchedOff.Add(*manager, [this](float) { ++switchedOff; });
        Frames(1);  // the manager subscribes before its first frame
        // Both levels are set back to zero after the first frame, so that tests start from a known
        // state.
        manager->PreAlertLevel = 0.0f;
        manager->AlertLevel = 0.0f;
    }
    // The camera type is static and would otherwise carry over into tests that run later in the
    // same process.
    ~Security() override { SecurityManager::SetCameraType(std::nullopt); }

    // Steps of `dt` until the shown level is 0; the time it took.
    float DrainTime(float dt) {
        float time = 0.0f;
        for (int i = 0; i < 10000 && manager->AlertLevel > 0.0f; ++i) {
            manager->Step(dt);
            time += dt;
        }
        return time;
    }

    SecurityManager* manager = nullptr;
    int triggered = 0;
    int switchedOff = 0;
};

TEST_F(Security, TheFullPendingLevelDrainsInTenSecondsAndFasterWhileThePlayerHides) {
    struct Case {
        const char* name;
        bool player;
        bool hidden;
        float seconds;
    };
    // Hiding makes the level drain three times as fast: 0.1 per second becomes 0.3, so a full
    // level lasts 10 / 3, or about 3.33 seconds.
    const std::vector<Case> cases = {
        {"no player counts as not hidden", false, false, 10.0f},
        {"a player in the open", true, false, 10.0f},
        {"a player in a hiding place", true, true, 10.0f / 3.0f},
    };
    CharacterController* player = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case needs a world without a player, so the player is made when a later case
        // first asks for one. It is then kept, and only its Hidden flag changes.
        if (c.player && player == nullptr) {
            player = &MakePlayer({2, 0, 2});
        }
        if (player != nullptr) {
            player->Hidden = c.hidden;
        }
        manager->PreAlertLevel = 1.0f;
        manager->AlertLevel = 1.0f;
        // A step of no time lets the manager notice that it is above the threshold without
        // draining anything. The counters are cleared after it, so that this set-up crossing is
        // not counted.
        manager->Step(0.0f);
        triggered = switchedOff = 0;
        float crossedAt = -1.0f;
        float time = 0.0f;
        // The limit of 100 seconds ends the loop if the level should stop falling, and the check
        // on the time then fails instead of the test hanging.
        while (manager->AlertLevel > 0.0f && time < 100.0f) {
            const int before = switchedOff;
            manager->Step(0.01f);
            time += 0.01f;
            if (switchedOff != before) {
                // Holds the shown level as it stands right after the step that raised the
                // switch-off event.
                crossedAt = manager->AlertLevel;
            }
        }
        EXPECT_NEAR(time, c.seconds, 0.02f);
        EXPECT_EQ(switchedOff, 1) << "one switch-off per crossing";
        EXPECT_LT(crossedAt, manager->AlertTreshhold);
        // A step of 0.01 s drains 0.001, or 0.003 while hiding. The first value below 0.7 is
        // therefore about 0.699 or 0.697, well within the margin of 0.01.
        EXPECT_GT(crossedAt, manager->AlertTreshhold - 0.01f) << "raised in the first update below";
        EXPECT_EQ(triggered, 0);
        EXPECT_FALSE(manager->IsRedAlert());
    }
}

TEST_F(Security, TheShownLevelClimbsSmoothlyAndCrossesTheThresholdOnce) {
    // With the outflow off the pending level stays at 1, so the climb is measured towards a fixed
    // target.
    manager->EnableOutflow = false;
    SecurityManager::SetAlertLevelUp(1.0f, 1.0f);
    // The step moves the shown level by a fraction of the gap that grows with the time. A third of
    // a second is long enough to close the whole gap, and the clamp keeps longer steps from
    // overshooting.
    manager->Step(1.0f / 3.0f);
    EXPECT_NEAR(manager->AlertLevel, 1.0f, 1e-6f) << "the fraction is clamped to 1";
    manager->AlertLevel = 0.0f;
    // Lets the manager take in the drop back to zero before the counters are cleared, so its
    // switch-off is not counted with the climb.
    manager->Step(0.0f);
    triggered = switchedOff = 0;
    float time = 0.0f;
    for (; time < 1.0f; time += 0.01f) {
        manager->Step(0.01f);
    }
    EXPECT_GT(manager->AlertLevel, 0.94f) << "about 95 % of the gap in one second";
    EXPECT_EQ(triggered, 1);
    EXPECT_TRUE(manager->IsRedAlert());
    // The vision sensors ask through this hook, so it must give the same answer as the manager.
    EXPECT_TRUE(Ostrel::AI::Sensor::VisionSensor::IsRedAlert.Call());
    EXPECT_FLOAT_EQ(manager->PreAlertLevel, 1.0f) << "no outflow";
}

TEST_F(Security, ALevelExactlyAtTheThresholdNeitherTriggersNorSwitchesOff) {
    manager->EnableOutflow = false;
    manager->PreAlertLevel = manager->AlertTreshhold;
    manager->AlertLevel = manager->AlertTreshhold;
    // Pending and shown level are equal, so the step moves neither and the level rests exactly on
    // the threshold. Red alert needs a level strictly above it.
    manager->Step(0.1f);
    EXPECT_EQ(triggered, 0);
    EXPECT_FALSE(manager->IsRedAlert());
}

TEST_F(Security, IncrementsAddUpButThePendingLevelIsCappedAtOne) {
    // No step runs in this test, so nothing drains between the calls. Five times 0.1 gives 0.5,
    // and another five times 0.3 would make 2.0 without the cap.
    for (int i = 0; i < 5; ++i) {
        SecurityManager::SetAlertLevelUp(0.1f, 1.0f);
    }
    EXPECT_NEAR(manager->PreAlertLevel, 0.5f, 1e-6f);
    for (int i = 0; i < 5; ++i) {
        SecurityManager::SetAlertLevelUp(0.3f, 1.0f);
    }
    EXPECT_FLOAT_EQ(manager->PreAlertLevel, 1.0f);
}

TEST_F(Security, AResetDuringRedAlertDropsTheLevelAtTheNextUpdate) {
    manager->PreAlertLevel = 1.0f;
    manager->AlertLevel = 1.0f;
    // Setting the levels does not raise the alert by itself. This step makes the manager notice
    // the crossing.
    manager->Step(0.01f);
    ASSERT_TRUE(manager->IsRedAlert());
    SecurityManager::ResetAlertLevel();
    EXPECT_GT(manager->AlertLevel, 0.0f) << "the shown level waits for the update";
    // A fall is taken in one go, unlike a climb, which is eased. The single update therefore drops
    // the level to zero and raises one switch-off event.
    manager->Step(0.01f);
    EXPECT_EQ(manager->AlertLevel, 0.0f);
    EXPECT_EQ(switchedOff, 1);
    EXPECT_FALSE(manager->IsRedAlert());
}

TEST_F(Security, AMurderSeenAtAlertZeroShowsATenthThenRisesTowardsOne) {
    // The handler works without a source or a victim. It sets the shown level to 0.1 straight
    // away, so the alert is visible before the next update, and fills the pending level.
    hub->OnGuardMurderDetect.Invoke(nullptr, nullptr);
    EXPECT_FLOAT_EQ(manager->AlertLevel, 0.1f);
    EXPECT_FLOAT_EQ(manager->PreAlertLevel, 1.0f);
    // A tenth of a second closes part of the gap between 0.1 and 1, so the level must end strictly
    // between them.
    manager->Step(0.1f);
    EXPECT_GT(manager->AlertLevel, 0.1f);
    EXPECT_LT(manager->AlertLevel, 1.0f);
}

TEST_F(Security, ACheckPointReportAtZeroShowsATenthThatFallsBackAtTheNextUpdate) {
    // Shows a tenth like the murder above but leaves the pending level at zero. The next update
    // finds nothing to support the shown level and drops it, so saving is blocked just until then.
    hub->OnGuardStateCheckPoint.Invoke(nullptr, nullptr);
    EXPECT_FLOAT_EQ(manager->AlertLevel, 0.1f);
    EXPECT_FALSE(SecurityManager::SavingIsAllowed());
    manager->Step(0.1f);
    EXPECT_EQ(manager->AlertLevel, 0.0f);
}

TEST_F(Security, SavingIsAllowedOnlyAtExactlyZero) {
    struct Case {
        float level;
        bool allowed;
    };
    // The value of 1e-7 shows that the comparison with zero has no tolerance: the faintest
    // remaining alert still blocks saving.
    const Case cases[] = {{0.0f, true}, {1e-7f, false}, {0.3f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        manager->AlertLevel = c.level;
        EXPECT_EQ(SecurityManager::SavingIsAllowed(), c.allowed);
    }
}

TEST_F(Security, OnlyAnExactGuardOrCameraSourceRaisesTheLevel) {
    WallAndRoom();
    MakeUpdater();
    AIGuardController& guard = MakeGuard({{9, 0, 2}, "Guard"});
    auto& camera = Make("Camera").AddComponent<TestCamera>();
    camera.GetGameObject().GetTransform().SetPosition({10, 0, 2});
    auto& drone = Make("Drone").AddComponent<TestDrone>();
    Frames(2);
    // Without outflow the rises can be compared with exact products.
    manager->EnableOutflow = false;
    // The seven entries all differ, so a handler that read the wrong one would give a rise that
    // does not match its case.
    manager->VisionSensorNPCBlueZoneDetect.Alert = 0.2f;
    manager->VisionSensorCameraBlueZoneDetect.Alert = 0.3f;
    manager->VisionSensorNPCRedZoneCorpseDetect.Alert = 0.1f;
    manager->VisionSensorCameraRedZoneCorpseDetect.Alert = 0.4f;
    manager->SonicSensorUp.Alert = 0.5f;
    manager->VisionSensorNPCRedZoneDetect.Alert = 0.6f;
    manager->VisionSensorCameraRedZoneDetect.Alert = 0.7f;
    // Binds the cue hook to the recorder for this test. The binding ends with the scope, so later
    // tests do not record through it.
    const decltype(VoiceCueLink::OnGuardDetectPlayer)::Scoped voice(
        VoiceCueLink::OnGuardDetectPlayer, &RecordCue);
    struct Case {
        const char* name;
        AIAgent* source;
        int event;  // 0: blue-zone sight, 1: red-zone body, 2: hearing below the trigger,
                    // 3: red-zone sight
        float rise;
        std::size_t checks;
        bool cue;  // the voice cue of a guard detecting the player
    };
    // The expected rise is the entry for the event and the source's kind times the signal of 0.5
    // sent below: a guard's sight gives 0.2 * 0.5 = 0.1. A drone or a missing source gives 0. A
    // body seen by the camera is the one case that also orders a check, and a guard detecting the
    // player the one that speaks.
    const std::vector<Case> cases = {
        {"a guard sees the player", &guard, 0, 0.2f * 0.5f, 0, false},
        {"a camera sees the player", &camera, 0, 0.3f * 0.5f, 0, false},
        {"a drone sees the player", &drone, 0, 0.0f, 0, false},
        {"no source", nullptr, 0, 0.0f, 0, false},
        {"a guard detects a body", &guard, 1, 0.1f * 0.5f, 0, false},
        {"a camera detects a body and sends a guard", &camera, 1, 0.4f * 0.5f, 1, false},
        {"a drone detects a body", &drone, 1, 0.0f, 0, false},
        {"a guard hears a noise", &guard, 2, 0.5f * 0.5f, 0, false},
        {"a camera hears nothing", &camera, 2, 0.0f, 0, false},
        {"a guard detects the player and speaks", &guard, 3, 0.6f * 0.5f, 0, true},
        {"a camera detects the player silently", &camera, 3, 0.7f * 0.5f, 0, false},
        {"a drone detects the player", &drone, 3, 0.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pending level, the commands and the cues are shared between the cases, so they are
        // put back before each event and the checks see one event's effect.
        manager->PreAlertLevel = 0.0f;
        Commander();
        Cues().clear();
        if (c.event == 0) {
            hub->OnVisionSensorBlueZoneDetect.Invoke(c.source, nullptr, 0.5f);
        } else if (c.event == 1) {
            hub->OnVisionSensorRedZoneCorpseDetect.Invoke(c.source, nullptr, 0.5f);
        } else if (c.event == 2) {
            hub->OnSonicSensorUp.Invoke(c.source, nullptr, 0.5f);
        } else {
            hub->OnVisionSensorRedZoneDetect.Invoke(c.source, nullptr, 0.5f);
        }
        // Read right after the event with no step between, so this is the rise made by the handler
        // itself.
        EXPECT_NEAR(manager->PreAlertLevel, c.rise, 1e-6f);
        EXPECT_EQ(Commander::Commands().size(), c.checks);
        ASSERT_EQ(Cues().size(), c.cue ? 1u : 0u);
        if (c.cue) {
            EXPECT_EQ(Cues().front(), c.source);
        }
        // The guard's target from an earlier case is cleared before the commander hands out its
        // orders. Without this the camera would still be the target in the cases after the one
        // that sent a guard there.
        guard.SetSocketCheckTargetCommand({});
        Commander::Update();
        EXPECT_EQ(guard.SocketCheckTargetCommand().Get() == &camera.GetGameObject(), c.checks == 1);
    }
}

TEST_F(Security, AnUnseenBodyIsNotifiedAndABodyWithoutVisibilityIsAWarning) {
    // The list is static, so entries from an earlier test are dropped before counting.
    Notifications().clear();
    const decltype(MissionsLink::AddNotification)::Scoped feed(MissionsLink::AddNotification,
                                                               &RecordNotification);
    engine::GameObject& seen = Make("SeenBody");
    seen.AddComponent<VisibleObject>();
    engine::GameObject& unseen = Make("UnseenBody");
    // Hidden at once, so no fade has to finish before the body counts as unseen.
    unseen.AddComponent<VisibleObject>().HideImmediate();
    engine::GameObject& bare = Make("BareBody");
    Frames(1);
    engine::LogCapture capture;
    hub->OnVisionSensorRedZoneFirstCorpseDetect.Invoke(nullptr, &seen);
    EXPECT_TRUE(Notifications().empty()) << "the player sees the body";
    hub->OnVisionSensorRedZoneFirstCorpseDetect.Invoke(nullptr, &unseen);
    EXPECT_EQ(Notifications().size(), 1u);
    // A body without a VisibleObject gives a warning and a missing body is passed over. Neither
    // adds a notification, so the count stays at 1.
    hub->OnVisionSensorRedZoneFirstCorpseDetect.Invoke(nullptr, &bare);
    hub->OnVisionSensorRedZoneFirstCorpseDetect.Invoke(nullptr, nullptr);
    EXPECT_EQ(Notifications().size(), 1u);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "BareBody"));
}

TEST_F(Security, TheMissionsAlarmReadsTheShownLevel) {
    manager->AlertLevel = 0.8f;
    // The reading is optional, so it is asserted to be there before its fields are used. The
    // fixture leaves the threshold as it was, at 0.7.
    const auto reading = AlarmCondition::ReadSecurityManager();
    ASSERT_TRUE(reading.has_value());
    EXPECT_FLOAT_EQ(reading->level, 0.8f);
    EXPECT_FLOAT_EQ(reading->threshold, 0.7f);
}

TEST_F(Security, ADisabledManagerShowsNoAlertButKeepsThePendingLevel) {
    manager->PreAlertLevel = 0.6f;
    manager->AlertLevel = 0.6f;
    // No step follows, so the shown level must be cleared by the disabling itself.
    manager->SetEnabled(false);
    EXPECT_EQ(manager->AlertLevel, 0.0f);
    EXPECT_FLOAT_EQ(manager->PreAlertLevel, 0.6f);
}

TEST_F(Security, TheAlertMusicStartsOnceAtTheThresholdAndStopsBelowItsPoint) {
    auto& themes = Make("Themes").AddComponent<AlertThemes>();
    // The point for stopping lies below the threshold of 0.7 for starting. Between 0.3 and 0.7 the
    // music keeps doing what it did before, so a level hovering near the threshold does not switch
    // it on and off.
    themes.Point = 0.3f;
    themes.ActionClip = "Alert";
    Frames(1);
    manager->EnableOutflow = false;
    struct Case {
        const char* name;
        float pending;
        bool playing;
    };
    // The order of the cases matters, because each one starts from the state the last one left.
    // The level 0.5 appears twice with different answers: silent on the way up, still playing on
    // the way down.
    const std::vector<Case> cases = {
        {"below the threshold", 0.5f, false},
        {"above it", 1.0f, true},
        {"between the point and the threshold", 0.5f, true},
        {"below the point", 0.1f, false},
        {"above the threshold again", 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both levels get the same value, so the step neither eases nor drains and the manager
        // sees exactly the level of the case.
        manager->PreAlertLevel = c.pending;
        manager->AlertLevel = c.pending;
        // The manager steps first, so that its threshold event has reached the themes before they
        // update.
        manager->Step(0.01f);
        themes.Update();
        EXPECT_EQ(themes.DidChangeTheme(), c.playing);
    }
    // The level rose above the threshold in the second and the fifth case.
    EXPECT_EQ(triggered, 2);
}

TEST_F(Security, ATripwireSendsTheNearestGuardAndTouchRaisesTheLevelWhateverTheSource) {
    WallAndRoom();
    MakeUpdater();
    AIGuardController& guard = MakeGuard({{9, 0, 2}, "Guard"});
    // A drone stands in for the laser. It is neither a guard nor a camera, so the rise below shows
    // that the source's type is not looked at for tripwires.
    auto& laser = Make("Laser").AddComponent<TestDrone>();
    laser.GetGameObject().GetTransform().SetPosition({8, 0, 2});
    Frames(2);
    manager->EnableOutflow = false;
    manager->LaserSensorTriggered.Alert = 0.5f;
    manager->TactileSensorTriggered.Alert = 0.3f;
    manager->PreAlertLevel = 0.0f;
    Commander();
    // A touch raises the level by its full entry, with no signal to scale it, and orders no check.
    hub->OnTactileSensorTriggered.Invoke(&guard, nullptr);
    EXPECT_NEAR(manager->PreAlertLevel, 0.3f, 1e-6f);
    EXPECT_TRUE(Commander::Commands().empty());
    // The tripwire adds its 0.5 to the 0.3 already pending and queues one command, which reaches
    // the guard when the commander updates.
    hub->OnLaserSensorTriggered.Invoke(&laser, nullptr);
    EXPECT_NEAR(manager->PreAlertLevel, 0.8f, 1e-6f);
    ASSERT_EQ(Commander::Commands().size(), 1u);
    Commander::Update();
    EXPECT_EQ(guard.SocketCheckTargetCommand().Get(), &laser.GetGameObject());
}

TEST_F(Security, TheEventsThatTellWhereThePlayerIsShowItsGhost) {
    WallAndRoom();
    CharacterController& player = MakePlayer({2, 0, 2});
    // The crate below has no such tag, so the cases can set the player's object against another
    // one.
    player.GetGameObject().SetTag("Player");
    AIGuardController& guard = MakeGuard({{9, 0, 2}, "Guard"});
    auto& laser = Make("Laser").AddComponent<TestDrone>();
    engine::GameObject& camera = Make("Camera");
    engine::GameObject& crate = Make("Crate");
    Frames(2);
    struct Case {
        const char* name;
        int event;  // 0 tripwire, 1 enemy find, 2 camera's first sight, 3 check point
        engine::GameObject* target;
        bool ghost;
    };
    // A missing target is treated differently by event: a guard that lost someone unknown still
    // shows the ghost, a check point without a target does not. The target column is not used for
    // the tripwire, which sends the player's object itself.
    const std::vector<Case> cases = {
        {"a tripwire is crossed", 0, nullptr, true},
        {"a guard lost the player", 1, &player.GetGameObject(), true},
        {"a guard lost someone unknown", 1, nullptr, true},
        {"a guard lost a crate", 1, &crate, false},
        {"a camera sees the player first", 2, &player.GetGameObject(), true},
        {"a guard checks the player's place", 3, &player.GetGameObject(), true},
        {"a guard checks a crate", 3, &crate, false},
        {"a guard checks nothing", 3, nullptr, false},
    };
    float x = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 1.0f;  // beyond the distance at which a living ghost absorbs a report
        player.GetTransform().SetPosition({x, 0, 2});
        // Ghosts from earlier cases may still be there, so the check compares with the count just
        // before the event. No frame runs in between, so the ghost must appear within the call.
        const std::size_t before = PlayerGhost::Instances().size();
        if (c.event == 0) {
            hub->OnLaserSensorTriggered.Invoke(&laser, &player.GetGameObject());
        } else if (c.event == 1) {
            hub->OnGuardStateEnemyFind.Invoke(&guard, c.target);
        } else if (c.event == 2) {
            hub->OnCameraFirstDetectPlayer.Invoke(&camera, c.target);
        } else {
            hub->OnGuardStateCheckPoint.Invoke(&guard, c.target);
        }
        EXPECT_EQ(PlayerGhost::Instances().size(), before + (c.ghost ? 1u : 0u));
    }
}

TEST_F(Security, ALandedBottleSendsTheNearestGuardToItsLandingEffect) {
    WallAndRoom();
    MakeUpdater();
    AIGuardController& guard = MakeGuard({{9, 0, 2}, "Guard"});
    // Static so that the lambda bound below can return it without capturing anything. It points
    // into this test's world, which is why it is set back to null at the end.
    static engine::GameObject* landing = nullptr;
    landing = &Make("Landing");
    landing->GetTransform().SetPosition({7, 0, 2});
    Frames(2);
    Commander();
    {
        engine::LogCapture capture;
        // At this point the hook for the landing effect has no binding from this test, so the
        // manager has no place to send a guard. It warns and queues nothing.
        hub->OnBootleDamage.Invoke(nullptr, nullptr);
        EXPECT_TRUE(Commander::Commands().empty()) << "no landing effect known";
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "bottle"));
    }
    // From here the hook answers with the landing object whatever projectile it is given, so the
    // event can go on passing null.
    const decltype(SecurityManager::LandingEffectOf)::Scoped effect(
        SecurityManager::LandingEffectOf, [](ThrowProjectile*) { return landing; });
    hub->OnBootleDamage.Invoke(nullptr, nullptr);
    ASSERT_EQ(Commander::Commands().size(), 1u);
    Commander::Update();
    EXPECT_EQ(guard.SocketCheckTargetCommand().Get(), landing);
    landing = nullptr;
}

TEST_F(Security, EachBaitTouchRaisesTheAlertByItsEntryAndSaysSo) {
    manager->EnableOutflow = false;
    manager->GuardDetectBaitAlert.Alert = 0.1f;
    engine::LogCapture capture;
    // Called twice to show that a second touch counts as much as the first: 0.1 + 0.1 = 0.2, with
    // the outflow off so that nothing is lost.
    SecurityManager::OnGuardDetectBait();
    SecurityManager::OnGuardDetectBait();
    EXPECT_NEAR(manager->PreAlertLevel, 0.2f, 1e-6f);
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Info, "security manager GuardDetectCorpseAlert"));
}

}  // namespace
}  // namespace ai_test
