// Surveillance cameras: the reports of a continuous detection, the sound of a
// new candidate, timed and terminal switch-offs (a timed switch-off ending
// while the terminal holds the camera off leaves it off), bodies reported
// once, the marker and object states, and the head's sweep on the clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/LogCapture.h"
#include "game/ai/devices/AICameraController.h"
#include "game/ai/devices/SurveillanceCamera.h"
#include "game/ai/security/SecurityManagerUtils.h"
#include "game/ai/sensors/LightSensor.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/characters/interaction/IHologramClass.h"
#include "game/characters/interaction/Terminal.h"
#include "game/framework/app/TimeManager.h"
#include "game/ui/markers/SelectedMarker.h"
#include "game/world/environment/TerminalItem.h"
#include "game/world/visibility/DistanceDisabler.h"
#include "tests/game/ai/AITestSupport.h"

namespace {

using Ostrel::CharacterController;
using Ostrel::AI::Controller::AICameraController;
using Ostrel::AI::Controller::SurveillanceCamera;
using Ostrel::AI::Sensor::VisionSensor;
using Ostrel::Character::Interaction::Terminal;
using Ostrel::Engine::TimeManager;
using Ostrel::Environment::TerminalItem;
using CameraMarker = AICameraController::CameraMarkerState;

// Stands in for a model's hologram and counts how often its classes are set to All, which is how a
// test sees the camera switch off its look. It asks for no update phase, so the count changes only
// through that call.
class CountingHologram final : public engine::Behaviour,
                               public Ostrel::Character::Interaction::IHologramClass {
public:
    int changes = 0;
    void SetFirstClassAll() override { ++changes; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

// The parts of one camera as plain pointers. They belong to the world's objects and are valid
// until the camera's object is destroyed.
struct Rig {
    AICameraController* camera = nullptr;
    VisionSensor* sensor = nullptr;
    SurveillanceCamera* motor = nullptr;
    engine::GameObject* cone = nullptr;
    TerminalItem* item = nullptr;
    CountingHologram* hologram = nullptr;
    DistanceDisabler* disabler = nullptr;
};

class Cameras : public ai_test::AIFixture {
protected:
    Cameras() {
        time_ = &Make("Time").AddComponent<TimeManager>();
        // The listener is added before any camera exists, so no report can be missed. It keeps raw
        // pointers, which the tests compare while both objects are alive.
        hub->OnCameraFirstDetectPlayer.Add(
            *hub, [this](engine::GameObject* camera, engine::GameObject* player) {
                reports.push_back({camera, player});
            });
    }

    // A camera at `at` looking along +z, its sensor on an eye under a head,
    // 1 m up; it does not sweep unless asked.
    Rig MakeCamera(const std::string& name, const engine::Vector3& at, float sweep = 0.0f) {
        Rig rig;
        engine::GameObject& object = Make(name);
        // The object stays inactive until all its parts and settings are in place, so the camera
        // starts with its sensor, motor and cone already there to be found.
        object.SetActive(false);
        object.GetTransform().SetPosition(at);
        rig.item = &object.AddComponent<TerminalItem>();
        rig.disabler = &object.AddComponent<DistanceDisabler>();
        rig.disabler->Distance = 100.0f;
        rig.motor = &object.AddComponent<SurveillanceCamera>();
        rig.motor->rotateAngle = sweep;
        engine::GameObject& head = Make("Head", &object);
        head.GetTransform().SetLocalPosition({0, 1.0f, 0});
        engine::GameObject& eye = Make("Eye", &head);
        rig.sensor = &eye.AddComponent<VisionSensor>();
        // The sensor reaches 2 m: a player at z = 1.5 before a camera at the origin is in range,
        // and one at z = -3 is out of it and behind.
        rig.sensor->distance = 2.0f;
        // Quick enough for a player in view to be detected within the few frames the tests wait;
        // the candidate test lowers it to stretch that stage.
        rig.sensor->BarrelSpeed = 40.0f;
        rig.cone = &Make("ViewCone", &head);
        rig.hologram = &Make("Model", &head).AddComponent<CountingHologram>();
        rig.camera = &object.AddComponent<AICameraController>();
        rig.camera->VisionMesh = engine::Ref<engine::GameObject>(rig.cone);
        object.SetActive(true);
        return rig;
    }

    // A terminal owning `items`, made as a scene makes it.
    Terminal& MakeTerminal(const std::vector<TerminalItem*>& items) {
        engine::GameObject& object = Make("Terminal");
        object.SetActive(false);
        object.GetTransform().SetPosition({-5, 0, -5});
        object.AddComponent<SelectedMarker>();
        Terminal& terminal = object.AddComponent<Terminal>();
        for (TerminalItem* item : items) {
            terminal.ControlledItems.emplace_back(*item);
        }
        object.SetActive(true);
        return terminal;
    }

    CharacterController& MakeLitPlayer(const engine::Vector3& at) {
        CharacterController& player = MakePlayer(at);
        auto& meter = player.GetGameObject().AddComponent<LightSensor>();
        // The meter is disabled so that its own update does not replace the fixed full light, and
        // detection does not depend on a lit scene.
        meter.SetEnabled(false);
        meter.LightAmmount = 1.0f;
        return player;
    }

    // Moves the character at once, without walking, so a detection can be broken or renewed
    // between two frames.
    static void MoveTo(CharacterController& character, const engine::Vector3& at) {
        character.GetTransform().SetPosition(at);
    }

    struct Report {
        engine::GameObject* camera;
        engine::GameObject* player;
    };
    std::vector<Report> reports;
    TimeManager* time_ = nullptr;
};

TEST_F(Cameras, EachContinuousDetectionIsReportedOnce) {
    Rig rig = MakeCamera("Camera", {0, 0, 0});
    CharacterController& player = MakeLitPlayer({0, 0, 1.5f});
    Frames(10);
    ASSERT_NE(rig.camera->DetectPlayer(), nullptr) << "the player stands in the cone";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].camera, &rig.camera->GetGameObject());
    EXPECT_EQ(reports[0].player, &player.GetGameObject());
    // The player stays in view for twice the time of the first report, so a report per frame or
    // per sensor step would show here.
    Frames(20);
    EXPECT_EQ(reports.size(), 1u) << "still the same detection";

    MoveTo(player, {0, 0, -3});  // behind the camera
    Frames(10);
    EXPECT_EQ(rig.camera->DetectPlayer(), nullptr);
    // The player last reported is cleared once the detection is lost; without that the return
    // below would count as the same detection.
    EXPECT_EQ(rig.camera->ReportAlertPlayer.Get(), nullptr);
    EXPECT_EQ(reports.size(), 1u);

    MoveTo(player, {0, 0, 1.5f});
    Frames(10);
    EXPECT_EQ(reports.size(), 2u) << "a new detection after the last was lost";
}

TEST_F(Cameras, TheCameraIsTheSourceOfItsSensorsEventsAndAdvancesItEveryFrame) {
    Rig rig = MakeCamera("Camera", {0, 0, 0});
    MakeLitPlayer({0, 0, 1.5f});
    std::vector<AIAgent*> sources;
    // Both zones feed one list, since the test asks who raises the sightings and how many, not in
    // which zone the player stands.
    hub->OnVisionSensorBlueZoneDetect.Add(*hub, [&sources](AIAgent* source, engine::GameObject*,
                                                           float) { sources.push_back(source); });
    hub->OnVisionSensorRedZoneDetect.Add(*hub, [&sources](AIAgent* source, engine::GameObject*,
                                                          float) { sources.push_back(source); });
    Frames(5);
    ASSERT_EQ(sources.size(), 5u) << "one sensor step per frame, each raising a sighting";
    for (AIAgent* source : sources) {
        // The events carry the agent base, so the camera's pointer is converted to it before the
        // comparison.
        EXPECT_EQ(source, static_cast<AIAgent*>(rig.camera));
    }
    EXPECT_EQ(rig.sensor->Owner(), &rig.camera->GetGameObject());
}

struct DisableCase {
    const char* name;
    float first;
    float second;  // asked 2 s after the first
    float backAt;  // seconds after the first request
};

TEST_F(Cameras, ALongerTimedSwitchOffExtendsItAndAShorterOneDoesNot) {
    // A second request counts from its own moment, 2 s in, and the later end wins. 10 then 5 would
    // end at 7, so 10 stands; 10 then 20 ends at 22; 10 then 8 ends at 10 either way.
    const DisableCase cases[] = {
        {"10 then 5", 10.0f, 5.0f, 10.0f},
        {"10 then 20", 10.0f, 20.0f, 22.0f},
        {"10 then 8 (ends with the first)", 10.0f, 8.0f, 10.0f},
    };
    for (const DisableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig = MakeCamera(std::string("Camera ") + c.name, {0, 0, 0});
        Frames(2);
        rig.camera->Disable(c.first);
        EXPECT_FALSE(rig.camera->Enabled());
        Seconds(2.0f);
        rig.camera->Disable(c.second);
        // The first wait stops a quarter second before the expected return and the next ends a
        // quarter after. For a return at 22 s that is 19.75 s more, then 0.5 s.
        Seconds(c.backAt - 2.0f - 0.25f);
        EXPECT_FALSE(rig.camera->Enabled()) << "still off a quarter second before";
        Seconds(0.5f);
        EXPECT_TRUE(rig.camera->Enabled()) << "back a quarter second after";
        // The cameras of all rounds stand at the same place, so the old one goes before the next
        // is made.
        world.Destroy(&rig.camera->GetGameObject());
        Frames(1);
    }
}

TEST_F(Cameras, ATimedSwitchOffEndingLeavesACameraTheTerminalTurnedOffForGood) {
    struct Case {
        const char* name;
        bool terminalFirst;  // the terminal is used before the timed switch-off
    };
    const Case cases[] = {{"terminal, then a timed switch-off", true},
                          {"a timed switch-off, then the terminal", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig = MakeCamera(std::string("Camera ") + c.name, {0, 0, 0});
        Terminal& terminal = MakeTerminal({rig.item});
        Frames(2);
        ASSERT_TRUE(rig.camera->Enabled());
        // A camera that is on and owned by a terminal shows the terminal's state, not the plain On
        // one.
        ASSERT_EQ(rig.camera->CurrentState(), CameraMarker::Terminal);
        // Both orders are tried, because the terminal's hold has to be kept whether it finds the
        // camera on or already off for a time.
        if (c.terminalFirst) {
            terminal.ToggleTerminal();
            rig.camera->Disable(3.0f);
        } else {
            rig.camera->Disable(3.0f);
            terminal.ToggleTerminal();
        }
        // Two seconds past the end of the timed switch-off: its timer has run out, and the
        // terminal's hold alone keeps the camera off.
        Seconds(5.0f);
        EXPECT_FALSE(rig.camera->Enabled());
        EXPECT_TRUE(rig.camera->SwitchedOffByTerminal());
        EXPECT_EQ(rig.camera->CurrentState(), CameraMarker::Off);
        EXPECT_TRUE(rig.camera->CheckState(1));
        world.Destroy(&terminal.GetGameObject());
        world.Destroy(&rig.camera->GetGameObject());
        Frames(1);
    }
}

TEST_F(Cameras, SwitchingOffHidesItsPartsForgetsItsSightingsAndStopsReporting) {
    Rig rig = MakeCamera("Camera", {0, 0, 0});
    CharacterController& player = MakeLitPlayer({0, 0, 1.5f});
    Frames(10);
    ASSERT_NE(rig.camera->DetectPlayer(), nullptr);
    ASSERT_GT(rig.sensor->DetectTargetCount(), 0u);

    rig.camera->SetCameraEnabled(false);
    EXPECT_EQ(rig.camera->DetectPlayer(), nullptr);
    EXPECT_EQ(rig.sensor->DetectTargetCount(), 0u) << "the sensor forgets what it saw";
    EXPECT_FALSE(rig.sensor->Enabled());
    EXPECT_FALSE(rig.sensor->GetGameObject().ActiveSelf());
    EXPECT_FALSE(rig.cone->ActiveSelf()) << "the view cone is hidden";
    EXPECT_FALSE(rig.motor->Enabled());
    EXPECT_FALSE(rig.disabler->Enabled());
    EXPECT_EQ(rig.hologram->changes, 1) << "the hologram classes go to All";
    // No frame runs between the two moves, so they leave the player where it was. The single
    // report still counted below is the one from before the switch-off.
    MoveTo(player, {0, 0, -3});
    MoveTo(player, {0, 0, 1.5f});
    Frames(10);
    EXPECT_EQ(reports.size(), 1u) << "nothing is reported while off";

    // Read while the camera is off, to show that switching it on does not restart the step clock.
    const float lastStep = rig.camera->LastTime;
    rig.camera->SetCameraEnabled(true);
    EXPECT_TRUE(rig.sensor->Enabled());
    EXPECT_TRUE(rig.cone->ActiveSelf());
    EXPECT_TRUE(rig.motor->Enabled());
    EXPECT_TRUE(rig.disabler->Enabled());
    EXPECT_FLOAT_EQ(rig.camera->LastTime, lastStep) << "the clock of the last step is kept";
    Frames(10);
    // Switching off dropped the detection, so the same player in the same place counts as a new
    // one.
    EXPECT_EQ(reports.size(), 2u) << "switched on, it reports the player again";
    EXPECT_EQ(rig.hologram->changes, 1) << "switching on does not restore the classes";
}

TEST_F(Cameras, ACameraWithTheObjectInSightIsItsObserverUntilSwitchedOff) {
    // This camera is 8 m to the side, far beyond its sensor's 2 m. It shows that an observer is
    // chosen by what it sees and not just for being in the list.
    Rig far = MakeCamera("Far camera", {8, 0, 0});
    Rig rig = MakeCamera("Camera", {0, 0, 0});
    CharacterController& player = MakeLitPlayer({0, 0, 1.5f});
    Frames(3);
    EXPECT_EQ(SecurityManagerUtils::ObserverOfDeath(player.GetGameObject()),
              &rig.camera->GetGameObject());
    rig.camera->SetCameraEnabled(false);
    EXPECT_EQ(SecurityManagerUtils::ObserverOfDeath(player.GetGameObject()), nullptr)
        << "a switched-off camera has forgotten what it saw";
    // A switched-off camera is still listed, so the lookup above gave null for want of a sighting,
    // not of cameras.
    EXPECT_EQ(SecurityManagerUtils::Cameras.Call().size(), 2u);
    (void)far;
}

TEST_F(Cameras, TheDetectionSoundPlaysWhenTheSensorPicksThePlayerAsItsCandidate) {
    Rig rig = MakeCamera("Camera", {0, 0, 0});
    rig.sensor->BarrelSpeed = 0.01f;  // a candidate for long before a detection
    CharacterController& player = MakeLitPlayer({0, 0, -3});
    Frames(5);
    EXPECT_FALSE(Played(AICameraController::CANDIDATE_DETECTED_PLAYER_SOUND)) << "nobody in sight";
    // The player becomes a candidate within two frames, and the slow sensor keeps it from being
    // detected at once, so the sound belongs to the candidate stage.
    MoveTo(player, {0, 0, 1.5f});
    Frames(2);
    ASSERT_EQ(rig.sensor->CandidateDetectedPlayer.Get(), &player.GetGameObject());
    EXPECT_EQ(rig.camera->LastCandidateDetectedPlayer.Get(), &player.GetGameObject());
    EXPECT_TRUE(Played(AICameraController::CANDIDATE_DETECTED_PLAYER_SOUND));
    MoveTo(player, {0, 0, -3});
    Frames(2);
    EXPECT_EQ(rig.camera->LastCandidateDetectedPlayer.Get(), nullptr)
        << "a lost candidate is forgotten, so its return plays the sound again";
}

TEST_F(Cameras, ABodySeenByACameraIsReportedOnceAndCountsAsDiscovered) {
    WallAndRoom();
    // The updater is made before the guard, which is handed over to it during the first frames;
    // the check of the body is read from the guard's steps later.
    MakeUpdater();
    Rig first = MakeCamera("Camera 1", {2, 0, 2});
    // Both cameras have the body in range: it is 1.5 m from the first and about 1.58 m from the
    // second, against a reach of 2 m. Either could report it, so the single report is a real test.
    Rig second = MakeCamera("Camera 2", {2.5f, 0, 2});
    MakeLitPlayer({12, 0, 5});  // out of sight; sight needs a local player
    AIGuardController& guard = MakeGuard({{6, 0, 2}, "Guard"});
    CharacterController& body = Place({2, 0, 3.5f}, [] {
        character_test::Build build;
        build.name = "Body";
        return build;
    }());
    Frames(5);  // the guard is taken over by the level's updater
    // The stun lasts far longer than the frames that follow, so the body cannot get up before it
    // is found.
    body.Stun(nullptr, 60.0f);
    std::vector<engine::GameObject*> firstCorpse;
    // Added before any frame runs with the body down, so the first discovery is caught.
    hub->OnVisionSensorRedZoneFirstCorpseDetect.Add(
        *hub, [&firstCorpse](AIAgent*, engine::GameObject* seen) { firstCorpse.push_back(seen); });
    Frames(30);
    EXPECT_TRUE(body.DiscoveredStunned);
    EXPECT_EQ(firstCorpse.size(), 1u) << "one of the two cameras discovers it, once";
    const std::vector<ai_test::Step>& steps = StepsOf(guard);
    // Counting the recorded steps that check a body catches a second order, which looking at the
    // guard's last step would not.
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [](const ai_test::Step& step) { return step.checking; }),
              1)
        << "the nearest guard is sent to check the body, once";
    (void)first;
    (void)second;
}

TEST_F(Cameras, ObjectAndMarkerStates) {
    Rig owned = MakeCamera("Owned", {0, 0, 0});
    Rig plain = MakeCamera("Plain", {3, 0, 0});
    Terminal& terminal = MakeTerminal({owned.item});
    terminal.InteractionColor = engine::Color{1.0f, 0.5f, 0.0f, 1.0f};
    Frames(2);
    EXPECT_EQ(owned.camera->GetObjectStates(), (std::vector<std::string>{"Enabled", "Disabled"}));
    struct Case {
        const char* name;
        // A reference, so each case reads the live camera and the same two rigs serve before and
        // after the switch-off.
        const Rig& rig;
        CameraMarker marker;
        bool enabled;
    };
    // A camera without a terminal falls back to white; an owned one takes its colour from the
    // terminal, even when that is set after the two were joined.
    EXPECT_EQ(plain.camera->TerminalColor(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(owned.camera->TerminalColor(), terminal.InteractionColor);
    const Case before[] = {{"owned", owned, CameraMarker::Terminal, true},
                           {"plain", plain, CameraMarker::On, true}};
    for (const Case& c : before) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rig.camera->CurrentState(), c.marker);
        // The index follows the order of the state names: 0 is Enabled and 1 is Disabled. An index
        // past the two, such as 2, matches no state.
        EXPECT_EQ(c.rig.camera->CheckState(0), c.enabled);
        EXPECT_EQ(c.rig.camera->CheckState(1), !c.enabled);
        EXPECT_FALSE(c.rig.camera->CheckState(2));
    }
    // The two cameras are switched off by different ways, one by its terminal and one by a call
    // without a duration, and have to end up in the same state.
    terminal.ToggleTerminal();
    plain.camera->Disable();
    const Case after[] = {{"owned", owned, CameraMarker::Off, false},
                          {"plain", plain, CameraMarker::Off, false}};
    for (const Case& c : after) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rig.camera->CurrentState(), c.marker);
        EXPECT_EQ(c.rig.camera->CheckState(0), c.enabled);
        EXPECT_EQ(c.rig.camera->CheckState(1), !c.enabled);
        EXPECT_FALSE(c.rig.camera->CheckState(2));
    }
    const auto& cameras = AICameraController::Instances();
    // The list is shared by all cameras of the process, so a count of two also means that those of
    // earlier tests have left it.
    EXPECT_EQ(cameras.size(), 2u);
    world.Destroy(&plain.camera->GetGameObject());
    Frames(1);
    EXPECT_EQ(AICameraController::Instances().size(), 1u) << "a destroyed camera leaves the list";
}

TEST_F(Cameras, TheHeadSweepsOnTheAbsoluteClock) {
    Rig rig = MakeCamera("Camera", {0, 0, 0}, 45.0f);
    // With no starting angle the yaw is measured from straight ahead, +z, and equals the sweep's
    // offset.
    rig.motor->startingAngle = 0.0f;
    Frames(1);
    // The rig does not name the rotating part; the motor has it by itself after the start, and it
    // must be the head, or the sensor would not turn with the sweep.
    const engine::Transform& head = *rig.motor->RotatingPart;
    EXPECT_EQ(&head, rig.sensor->GetTransform().Parent()) << "the sensor's parent is the head";
    struct Case {
        float clock;
        float yaw;  // degrees from the centre
    };
    // The default curve runs -1..1 over 2 s and back.
    const Case cases[] = {
        {0.5f, -22.5f}, {1.0f, 0.0f}, {2.0f, 45.0f}, {3.0f, 0.0f}, {4.0f, -45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        EXPECT_NEAR(rig.motor->SweepOffset(c.clock), c.yaw, 1e-3f);
    }
    rig.motor->Sweep(2.0f);
    const engine::Vector3 forward = head.Forward();
    // At 45 degrees of yaw both parts are about 0.707. The positive x shows the direction of the
    // turn, and the factor turns degrees into radians.
    EXPECT_NEAR(forward.x, std::sin(45.0f * 0.017453292f), 1e-3f);
    EXPECT_NEAR(forward.z, std::cos(45.0f * 0.017453292f), 1e-3f);

    const float now = engine::Time::CurrentTime();
    Frames(1);
    // Read after the frame, when the clock has the value the motor used, so the head must match
    // this offset and not the 2 s pose set by hand.
    const float expected = rig.motor->SweepOffset(engine::Time::CurrentTime());
    // Taking x before z measures the angle from +z towards +x, the same way the sweep counts it.
    const float yaw = std::atan2(head.Forward().x, head.Forward().z) / 0.017453292f;
    EXPECT_NEAR(yaw, expected, 1e-2f) << "a frame sets the head by the clock";
    EXPECT_GT(engine::Time::CurrentTime(), now);
}

TEST_F(Cameras, ACameraWithoutItsPartsWarnsAndDoesWithoutThem) {
    engine::LogCapture log;
    engine::GameObject& object = Make("Bare camera");
    // The component is added to an active object with no sensor, motor, cone or terminal item, so
    // it starts with nothing to find.
    auto& camera = object.AddComponent<AICameraController>();
    MakeLitPlayer({0, 0, 1.5f});
    Frames(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AICameraController on 'Bare camera'"));
    EXPECT_EQ(camera.DetectPlayer(), nullptr);
    // The timed switch-off works on the camera alone: it ends by itself even with no parts to turn
    // on again.
    camera.Disable(1.0f);
    Seconds(1.5f);
    EXPECT_TRUE(camera.Enabled());
    camera.Disable(0.0f);
    EXPECT_TRUE(camera.Enabled()) << "a switch-off of no time ends at once";
    // Comparisons with such a value are false, so an end time made from it would never be reached;
    // the request has to be turned down before it takes effect.
    camera.Disable(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(camera.Enabled()) << "a duration that is not a number is refused";
}

}  // namespace
