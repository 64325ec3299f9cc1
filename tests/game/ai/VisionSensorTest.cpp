// Sight: the 6 m limit, the cone, what blocks the horizontal ray, hiding,
// the suspicion meter and its events, bodies and murders; the light sensor
// reading the level's probes; the sensor turning with the head.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/render/LightProbeGroup.h"
#include "game/ai/sensors/LightSensor.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/ai/sensors/VisionSensorSyncRotate.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/visibility/VisibleObject.h"
#include "game/world/visibility/VisionManager.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

using Ostrel::AI::Sensor::VisionSensor;

// Puts a vision sensor in a small world, places players, bodies, walls, smoke or probes around it
// and mostly steps it by hand with Pass. State builds up from pass to pass: what is in sight is
// remembered, the meter (Barrel) fills or drains, and some results depend on what the pass before
// detected, so the order and number of passes matter. Frames run before the first pass so that new
// objects and moves take effect. The fixture records the hub's vision events for comparison with
// the sensor's fields. The last tests cover the light sensor and the sensor turning with the head.
constexpr int kWindowLayer = 13;

struct Seen {
    std::string event;
    engine::GameObject* target = nullptr;
    float weight = 0.0f;
};

class Vision : public AIFixture {
protected:
    Vision() {
        engine::Layers::Register(kWindowLayer, "Window");
        Floor(-10, -10, 10, 10);
        Listen(hub->OnVisionSensorBlueZoneDetect, "Blue");
        Listen(hub->OnVisionSensorRedZoneDetect, "Red");
        Listen(hub->OnVisionSensorBlueZoneCorpseDetect, "BlueCorpse");
        Listen(hub->OnVisionSensorRedZoneCorpseDetect, "RedCorpse");
        // This event carries no weight, so it cannot go through Listen; 0 is recorded in its
        // place.
        hub->OnVisionSensorRedZoneFirstCorpseDetect.Add(
            *hub, [this](AIAgent*, engine::GameObject* body) {
                events.push_back({"FirstCorpse", body, 0.0f});
            });
    }

    template <class E>
    void Listen(E& event, const char* name) {
        event.Add(*hub, [this, name](AIAgent* source, engine::GameObject* target, float weight) {
            // `guard` is read when the event fires, so MakeWatcher must have run by then, and an
            // event from any other guard fails the test.
            EXPECT_EQ(source, static_cast<AIAgent*>(guard)) << name;
            events.push_back({name, target, weight});
        });
    }

    // The guard at the origin facing +z, its sensor on a "Bip001 Head"
    // child `eye` metres up.
    VisionSensor& MakeWatcher(float eye = 1.6f) {
        // Replaces the fixture's current guard and sensor, so a test that loops over cases must
        // destroy the old guard while `guard` still points to it.
        guard = &MakeGuard({{0, 0, 0}, "Guard"});
        engine::GameObject& head = Make("Bip001 Head", &guard->GetGameObject());
        head.GetTransform().SetLocalPosition({0, eye, 0});
        sensor = &head.AddComponent<VisionSensor>();
        return *sensor;
    }
    // The player at `at` with a light sensor held at `light`.
    CharacterController& MakeLitPlayer(const engine::Vector3& at, float light) {
        CharacterController& player = MakePlayer(at);
        auto& meter = player.GetGameObject().AddComponent<LightSensor>();
        meter.SetEnabled(false);
        meter.LightAmmount = light;
        return player;
    }
    // Both times of the step are the same and uncapped here; SensorStep::Of takes the elapsed time
    // and caps the part that fills the meter.
    void Pass(float dt = 0.1f) { sensor->UpdateSensor(SensorStep{dt, dt}); }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const Seen& seen : events) {
            names.push_back(seen.event);
        }
        return names;
    }

    AIGuardController* guard = nullptr;
    VisionSensor* sensor = nullptr;
    std::vector<Seen> events;
};

enum class Between { Nothing, Wall, Window, Guard };

struct SightCase {
    const char* name;
    engine::Vector3 player;
    Between between;
    bool seen;
};

TEST_F(Vision, SightNeedsTheSixMetreLimitTheConeAndARayThatOnlyGuardsAndWindowsLetThrough) {
    // All players are fully lit, so light decides nothing here. The 7 m case lies inside the cone
    // and fails on the 6 m limit alone; the one to the side is about 83 degrees off the line of
    // sight.
    const std::vector<SightCase> cases = {
        {"4 m ahead", {0, 0, 4}, Between::Nothing, true},
        {"7 m ahead in a 10 m cone", {0, 0, 7}, Between::Nothing, false},
        {"4 m behind", {0, 0, -4}, Between::Nothing, false},
        {"4 m to the side", {4, 0, 0.5f}, Between::Nothing, false},
        {"a wall between", {0, 0, 4}, Between::Wall, false},
        {"a window between", {0, 0, 4}, Between::Window, true},
        {"another guard between", {0, 0, 4}, Between::Guard, true},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            VisionSensor& eye = MakeWatcher();
            CharacterController& player = MakeLitPlayer(c.player, 1.0f);
            std::vector<engine::GameObject*> made;
            if (c.between == Between::Wall) {
                made.push_back(&Wall(-1, 2, 1, 2.2f, 2.5f));
            } else if (c.between == Between::Window) {
                // The same block as the wall; just the layer differs, so the layer is what lets
                // the ray through.
                made.push_back(&Box("Glass", {-1, 0, 2}, {1, 2.5f, 2.2f}, kWindowLayer));
            } else if (c.between == Between::Guard) {
                made.push_back(&MakeGuard({{0, 0, 2}, "Other"}).GetGameObject());
            }
            Frames(1);
            Pass();
            EXPECT_EQ(eye.CandidateDetectedPlayer.Get(),
                      c.seen ? &player.GetGameObject() : nullptr);
            EXPECT_EQ(eye.InSight(player.GetGameObject()), c.seen);
            made.push_back(&guard->GetGameObject());
            made.push_back(&player.GetGameObject());
            for (engine::GameObject* object : made) {
                world.Destroy(object);
            }
        }
        // A frame between the cases, so that nothing destroyed above still stands in the next
        // watcher's view.
        Frames(1);
    }
}

TEST_F(Vision, ACharacterBeyondSixMetresStaysInSightUntilItComesBackAndIsOutOfSight) {
    VisionSensor& eye = MakeWatcher();
    CharacterController& player = MakeLitPlayer({0, 0, 4}, 1.0f);
    Frames(1);
    Pass();
    ASSERT_TRUE(eye.InSight(player.GetGameObject()));
    player.GetTransform().SetPosition({0, 0, 7});
    Frames(1);
    Pass();
    EXPECT_TRUE(eye.InSight(player.GetGameObject())) << "beyond 6 m it is not tested";
    EXPECT_FALSE(eye.CandidateDetectedPlayer.IsAlive());
    // 4 m away is tested again, and behind the guard the cone test fails, which takes the player
    // out of sight.
    player.GetTransform().SetPosition({0, 0, -4});
    Frames(1);
    Pass();
    EXPECT_FALSE(eye.InSight(player.GetGameObject()));
}

TEST_F(Vision, AHiddenPlayerIsNotSeenAndTheHidingPlaceOfTheDetectedPlayerIsNamed) {
    VisionSensor& eye = MakeWatcher();
    CharacterController& player = MakeLitPlayer({0, 0, 3}, 1.0f);
    engine::GameObject& locker = Make("Locker");
    locker.GetTransform().SetPosition({0, 0, 3});
    auto& hidingPlace = locker.AddComponent<Ostrel::Environment::BaseContainer>();
    Frames(1);
    // Under red alert a lit player in sight is detected in the same pass, so one pass sets up the
    // state this test needs.
    const Seam<bool()>::Scoped redAlert(VisionSensor::IsRedAlert, [] { return true; });
    Pass();
    ASSERT_EQ(eye.FirstDetectedPlayer.Get(), &player.GetGameObject());
    hidingPlace.Put(player);
    ASSERT_EQ(player.Container(), &hidingPlace);
    Frames(1);
    // The hiding place is named because the pass before had detected the player; this pass detects
    // nobody, so the next one has nothing to name.
    Pass();
    EXPECT_FALSE(eye.CandidateDetectedPlayer.IsAlive());
    EXPECT_FALSE(eye.FirstDetectedPlayer.IsAlive());
    EXPECT_EQ(eye.HidingSpot.Get(), &hidingPlace);
    Pass();
    EXPECT_FALSE(eye.HidingSpot.IsAlive()) << "nobody was detected in the pass before";
}

struct MeterCase {
    const char* name;
    float light;
    float away;  // metres from the sensor to the player's origin
    bool redAlert;
    int detectedInPass;  // first pass (from 1) with the player detected; 0: never in 60
    float fillAtDetection;
};

// The sensor stands at floor height, so that the player's distance from it
// is the distance along the floor. Quarter-second passes step exactly.
TEST_F(Vision, TheMeterFillsWithTheLightAndDetectsSoonerWhenNearer) {
    // Each pass adds light * 0.25 to a meter that holds 10, and detection comes when the meter
    // reaches the player's distance in metres. Light 0.5 adds 0.125 a pass: 5 m need 5 / 0.125 =
    // 40 passes, at a fill of 5 / 10 = 0.5; 2.5 m need 20, at 0.25.
    const std::vector<MeterCase> cases = {
        {"light 0.5 at 5 m: after 10 s", 0.5f, 5.0f, false, 40, 0.5f},
        {"light 0.5 at 2.5 m: at f = 0.25", 0.5f, 2.5f, false, 20, 0.25f},
        {"red alert: the same pass", 0.5f, 5.0f, true, 1, 1.0f},
        {"light 0: never", 0.0f, 5.0f, false, 0, 0.0f},
    };
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The unary plus turns each lambda into a plain function pointer, which gives both
        // branches of the conditional the same type.
        const Seam<bool()>::Scoped redAlert(
            VisionSensor::IsRedAlert, c.redAlert ? +[] { return true; } : +[] { return false; });
        VisionSensor& eye = MakeWatcher(0.0f);
        CharacterController& player = MakeLitPlayer({0, 0, c.away}, c.light);
        Frames(1);
        events.clear();
        int detectedIn = 0;
        for (int pass = 1; pass <= 60 && detectedIn == 0; ++pass) {
            Pass(0.25f);
            const float expectedBarrel = c.redAlert ? 10.0f : c.light * 0.25f * pass;
            if (eye.FirstDetectedPlayer.IsAlive()) {
                detectedIn = pass;
                EXPECT_FLOAT_EQ(eye.Fill, c.fillAtDetection);
                EXPECT_FLOAT_EQ(eye.Barrel, 10.0f) << "a detection fills the meter";
                EXPECT_EQ(events.back().event, "Red");
            } else {
                EXPECT_NEAR(eye.Barrel, expectedBarrel, 1e-4f);
                EXPECT_NEAR(eye.NormalizedFill, expectedBarrel / c.away, 1e-4f);
                ASSERT_FALSE(events.empty());
                EXPECT_EQ(events.back().event, "Blue");
            }
            EXPECT_EQ(events.back().target, &player.GetGameObject());
            // The weight is what the light gives in this pass, 0.5 * 0.25 = 0.125, also when red
            // alert has filled the meter at once.
            EXPECT_FLOAT_EQ(events.back().weight, c.light * 0.25f);
        }
        EXPECT_EQ(detectedIn, c.detectedInPass);
        // One event a pass: "Blue" until the detection, "Red" for it. With light 0 the player is
        // still seen, so all 60 passes raise "Blue" with a weight of 0.
        EXPECT_EQ(events.size(), static_cast<std::size_t>(detectedIn == 0 ? 60 : detectedIn));
        if (detectedIn != 0) {
            EXPECT_EQ(eye.LastDetectedPlayer.Get(), &player.GetGameObject());
        }
        world.Destroy(&guard->GetGameObject());
        world.Destroy(&player.GetGameObject());
        Frames(1);
    }
}

TEST_F(Vision, TheMeterDrainsByBarrelSpeedOverTheWholeElapsedTimeWhenNothingIsSeen) {
    VisionSensor& eye = MakeWatcher();
    MakeLitPlayer({0, 0, -4}, 1.0f);
    Frames(1);
    // The meter drains by 1 a second here: 5 - 2 = 3, then 3 - 10 stops at 0. Draining uses the
    // whole elapsed time, unlike filling, which is capped.
    eye.Barrel = 5.0f;
    eye.UpdateSensor(SensorStep::Of(2.0f));
    EXPECT_FLOAT_EQ(eye.Barrel, 3.0f);
    eye.UpdateSensor(SensorStep::Of(10.0f));
    EXPECT_FLOAT_EQ(eye.Barrel, 0.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(Vision, AFirstUpdateAfterALongGapFillsByAtMostTheCappedStep) {
    VisionSensor& eye = MakeWatcher(0.0f);
    MakeLitPlayer({0, 0, 5}, 1.0f);
    Frames(1);
    // Uncapped, 8 s at light 1 would put 8 into the meter, more than the 5 that detect a player 5
    // m away, and the first update after a long gap would detect at once.
    eye.UpdateSensor(SensorStep::Of(8.0f));
    EXPECT_FLOAT_EQ(eye.Barrel, SensorStep::MaxFill);
    EXPECT_FALSE(eye.FirstDetectedPlayer.IsAlive());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0].weight, SensorStep::MaxFill);
}

TEST_F(Vision, TheNormalizedFillStaysFiniteForAPlayerAtTheSensorAndAnEmptyMeter) {
    struct Case {
        const char* name;
        float distance;
        float barrel;
        float normalized;  // negative: any value of at least 1
    };
    // Both ratios can meet a zero divisor: NormalizedFill divides by the player's distance and
    // Fill by the meter's size. Plain division would give 0 / 0, not a number, for an empty meter
    // and infinity for 1 / 0.
    const std::vector<Case> cases = {
        {"the player at the sensor, empty meter", 10.0f, 0.0f, 0.0f},
        {"the player at the sensor, some fill", 10.0f, 1.0f, -1.0f},
        {"a meter of size 0", 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterController& player = MakeLitPlayer({3, 0, 3}, 1.0f);
        // The eye faces away, so nothing is a candidate and the meter only
        // drains by the zero step.
        engine::GameObject& eyeObject = Make("Camera eye");
        eyeObject.GetTransform().SetPosition({3, 0, 3});
        eyeObject.GetTransform().SetEulerAngles({0, 180, 0});
        auto& eye = eyeObject.AddComponent<VisionSensor>();
        eye.distance = c.distance;
        Frames(1);
        eye.Barrel = c.barrel;
        eye.UpdateSensor(SensorStep{});
        EXPECT_TRUE(std::isfinite(eye.NormalizedFill));
        EXPECT_TRUE(std::isfinite(eye.Fill));
        if (c.normalized < 0.0f) {
            EXPECT_GE(eye.NormalizedFill, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(eye.NormalizedFill, c.normalized);
        }
        world.Destroy(&eyeObject);
        world.Destroy(&player.GetGameObject());
        Frames(1);
    }
}

TEST_F(Vision, AMurderIsRecognisedOnTheSecondPassInSightAndTheBodyDiscoveredOnce) {
    VisionSensor& eye = MakeWatcher();
    MakeLitPlayer({0, 0, -4}, 1.0f);
    AIGuardController& victim = MakeGuard({{0.5f, 0, 3}, "Victim"});
    CharacterController& body = *victim.Character();
    body.Stunned = true;
    body.Dead = true;
    Frames(1);
    Pass();
    EXPECT_TRUE(eye.InSight(body.GetGameObject()));
    EXPECT_FALSE(eye.DetectMurder.IsAlive()) << "first pass: only taken into sight";
    EXPECT_EQ(eye.CandidateDetectedStunned.Get(), &body.GetGameObject());
    EXPECT_EQ(eye.CandidateDetectedUnflaggedStunned.Get(), &body.GetGameObject());
    EXPECT_FALSE(body.DiscoveredStunned);
    // The body is in sight from the pass before, which is what lets this one recognise the murder;
    // doing so marks it as discovered, so it is no longer an undiscovered candidate and the third
    // pass finds no new murder.
    Pass();
    EXPECT_EQ(eye.DetectMurder.Get(), &body.GetGameObject());
    EXPECT_TRUE(body.DiscoveredStunned);
    EXPECT_FALSE(eye.CandidateDetectedUnflaggedStunned.IsAlive()) << "now it is discovered";
    EXPECT_EQ(eye.CandidateDetectedStunned.Get(), &body.GetGameObject());
    Pass();
    EXPECT_FALSE(eye.DetectMurder.IsAlive()) << "a murder is recognised once";
    // Three passes of 0.1 s are too short to fill the meter, so no red event joins them.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"BlueCorpse", "BlueCorpse", "BlueCorpse"}));
}

TEST_F(Vision, BodiesAreCandidatesNearestFirstUntilFullyDecomposed) {
    VisionSensor& eye = MakeWatcher();
    MakeLitPlayer({0, 0, -4}, 1.0f);
    // About 4.08 m away, against 2.62 m for the near one. The near body is marked as discovered,
    // so the nearest of all and the nearest undiscovered one are different bodies.
    CharacterController& far = *MakeGuard({{-0.8f, 0, 4}, "Far"}).Character();
    CharacterController& near = *MakeGuard({{0.8f, 0, 2.5f}, "Near"}).Character();
    far.Stun(nullptr, 60.0f);
    near.Stun(nullptr, 60.0f);
    near.DiscoveredStunned = true;
    Frames(1);
    Pass();
    EXPECT_EQ(eye.CandidateDetectedStunned.Get(), &near.GetGameObject());
    EXPECT_EQ(eye.CandidateDetectedUnflaggedStunned.Get(), &far.GetGameObject());
    EXPECT_GT(eye.CandidateUnflaggedStunDist, eye.StunnedDist);
    // 1 is fully decomposed: both bodies drop out although nothing moved, and a distance of -1
    // then means no body.
    near.DecompositionDegree = 1.0f;
    far.DecompositionDegree = 1.0f;
    Pass();
    EXPECT_FALSE(eye.CandidateDetectedStunned.IsAlive());
    EXPECT_FALSE(eye.CandidateDetectedUnflaggedStunned.IsAlive());
    EXPECT_FLOAT_EQ(eye.StunnedDist, -1.0f);
}

TEST_F(Vision, AnUndiscoveredBodyIsDiscoveredWhenTheMeterIsFull) {
    VisionSensor& eye = MakeWatcher();
    MakeLitPlayer({0, 0, -4}, 1.0f);
    CharacterController& body = *MakeGuard({{0.5f, 0, 3}, "Victim"}).Character();
    body.Stun(nullptr, 60.0f);
    Frames(1);
    // Red alert fills the meter in one pass, which makes the body's detection a red event; the
    // extra event for a first discovery follows it.
    const Seam<bool()>::Scoped redAlert(VisionSensor::IsRedAlert, [] { return true; });
    Pass();
    EXPECT_EQ(eye.DetectedStunned.Get(), &body.GetGameObject());
    EXPECT_EQ(eye.DetectedUnflaggedStunned.Get(), &body.GetGameObject());
    EXPECT_TRUE(body.DiscoveredStunned);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"RedCorpse", "FirstCorpse"}));
}

TEST_F(Vision, ThePlayerCloserThanAMetreIsNearby) {
    VisionSensor& eye = MakeWatcher();
    // The eye is 1.6 m up, so to the player's origin it is sqrt(0.49 + 2.56) = 1.75 m. A distance
    // under 1 m therefore cannot include that height.
    CharacterController& player = MakeLitPlayer({0, 0, 0.7f}, 1.0f);
    Frames(1);
    Pass();
    EXPECT_EQ(eye.NearbyPlayer.Get(), &player.GetGameObject());
    EXPECT_GT(eye.NearbyPlayerDist, 0.0f);
    EXPECT_LT(eye.NearbyPlayerDist, 1.0f);
}

TEST_F(Vision, DisableForgetsWhatWasInSight) {
    VisionSensor& eye = MakeWatcher();
    CharacterController& player = MakeLitPlayer({0, 0, 3}, 1.0f);
    Frames(1);
    const Seam<bool()>::Scoped redAlert(VisionSensor::IsRedAlert, [] { return true; });
    Pass();
    // Makes sure there is something to forget; otherwise the checks after Disable would prove
    // nothing.
    ASSERT_TRUE(eye.FirstDetectedPlayer.IsAlive());
    eye.Disable();
    EXPECT_FALSE(eye.Enabled());
    EXPECT_FALSE(eye.FirstDetectedPlayer.IsAlive());
    EXPECT_FALSE(eye.InSight(player.GetGameObject()));
    eye.Enable();
    EXPECT_TRUE(eye.Enabled());
}

TEST_F(Vision, TheGuardControllerAdvancesItsSightInItsSensorUpdate) {
    VisionSensor& eye = MakeWatcher();
    CharacterController& player = MakeLitPlayer({0, 0, 3}, 1.0f);
    Frames(1);
    guard->autoUpdateSensor = true;
    Frames(4);
    guard->AIUpdate();
    EXPECT_EQ(eye.CandidateDetectedPlayer.Get(), &player.GetGameObject());
    EXPECT_GT(eye.Barrel, 0.0f);
    EXPECT_EQ(eye.Character(), guard->Character());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, "Blue");
    // What the graph reads of it.
    EXPECT_EQ(guard->Sight(), &eye);
    EXPECT_EQ(guard->CandadatePlayer().Get(), &player.GetGameObject());
    EXPECT_TRUE(guard->IsSensorTriggered());
    EXPECT_FALSE(guard->IsFirstDetectedPlayer());
    // 0 as long as nobody is detected; a mere candidate does not count.
    EXPECT_FLOAT_EQ(guard->DistanceDetectedPlayer(), 0.0f);
    const Seam<bool()>::Scoped redAlert(VisionSensor::IsRedAlert, [] { return true; });
    Frames(1);
    guard->AIUpdate();
    EXPECT_EQ(guard->DetectPlayer().Get(), &player.GetGameObject());
    // The distance along the floor: from the eye at 1.6 m it would be 3.4 m.
    EXPECT_NEAR(guard->DistanceDetectedPlayer(), 3.0f, 1e-4f);
    EXPECT_EQ(guard->Smoke(), -1);
}

TEST_F(Vision, TheFirstSmokeCloudInTheConeIsNamedAndAPlayerInSmokeIsNoCandidate) {
    VisionSensor& eye = MakeWatcher();
    CharacterController& player = MakeLitPlayer({0, 0, 3}, 1.0f);
    auto& smokes = Make("Vision").AddComponent<VisionManager>();
    // Registered before the one ahead, so a search that ignored the cone would name this one.
    const auto behind = smokes.RegisterSmoke({0, 1, -3}, 1.0f);
    // About 20 degrees aside and 5.9 m from the eye, in the cone but away from the player, who
    // stays a candidate.
    const auto ahead = smokes.RegisterSmoke({-2, 1, 5.5f}, 1.0f);
    Frames(1);
    Pass();
    EXPECT_EQ(eye.SmokePoint, ahead->Id) << "the cloud behind is not in the cone";
    EXPECT_EQ(eye.CandidateDetectedPlayer.Get(), &player.GetGameObject());
    // As the smoke marks a character standing in it.
    player.IsInSmoke = true;
    Pass();
    EXPECT_TRUE(eye.InSight(player.GetGameObject())) << "in sight all the same";
    EXPECT_FALSE(eye.CandidateDetectedPlayer.IsAlive());
    smokes.UnregisterSmoke(ahead->Id);
    Pass();
    EXPECT_EQ(eye.SmokePoint, -1);
    EXPECT_NE(behind->Id, ahead->Id);
}

TEST_F(Vision, TheConeTestIsThreeDimensional) {
    engine::GameObject& eyeObject = Make("Eye");
    eyeObject.GetTransform().SetPosition({0, 1, 0});
    const engine::Transform* eye = &eyeObject.GetTransform();
    // The cosine of the half angle, 0.707; 0.017453292 turns degrees into radians. A point is
    // inside when its direction's dot product with forward reaches this: 40 degrees give 0.766, 50
    // degrees 0.643. The 50 degree points are about 7.8 m away, within the range, so the angle
    // alone rejects them.
    const float minDot = std::cos(45.0f * 0.017453292f);
    struct Case {
        const char* name;
        engine::Vector3 point;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"ahead", {0, 1, 5}, true},
        {"beyond the range", {0, 1, 10.5f}, false},
        {"40 degrees up", {0, 1 + 5 * std::tan(40 * 0.017453292f), 5}, true},
        {"50 degrees up", {0, 1 + 5 * std::tan(50 * 0.017453292f), 5}, false},
        {"50 degrees aside", {5 * std::tan(50 * 0.017453292f), 1, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VisionSensor::IsAvailablePoint(eye, c.point, minDot, 10.0f), c.inside);
    }
    EXPECT_FALSE(VisionSensor::IsAvailablePoint(nullptr, {0, 1, 5}, minDot, 10.0f));
}

// ---- light ----

engine::LightProbe Probe(const engine::Vector3& at, float each, int count = 27) {
    engine::LightProbe probe;
    probe.position = at;
    // Sets the first `count` coefficients and leaves the others alone; with a count of 1 the probe
    // of -0.5 has a single one to sum.
    for (int i = 0; i < count; ++i) {
        probe.coefficients[static_cast<std::size_t>(i)] = each;
    }
    return probe;
}

TEST_F(Vision, TheLightSensorReadsTheProbesWhereThePlayerStands) {
    auto& probes = Make("Probes").AddComponent<engine::LightProbeGroup>();
    probes.SetProbes({Probe({-5, 1, 0}, 0.0f), Probe({5, 1, 0}, 0.02f), Probe({0, 1, 5}, -0.5f, 1),
                      Probe({0, 1, -5}, 3.0f)});
    struct Case {
        const char* name;
        engine::Vector3 at;
        float light;
    };
    // The sensor sits 1 m up, exactly on a probe, so no other probe mixes in. The light is the sum
    // of the coefficients' sizes, each held to 1 and the sum too: 27 x 0.02 = 0.54, |-0.5| = 0.5,
    // and 27 coefficients of 3.0 end at 1.
    const std::vector<Case> cases = {
        {"at a dark probe", {-5, 0, 0}, 0.0f},
        {"at a dim probe: 27 x 0.02", {5, 0, 0}, 0.54f},
        {"a negative coefficient counts by its size", {0, 0, 5}, 0.5f},
        {"each coefficient and the sum are capped at 1", {0, 0, -5}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterController& player = MakePlayer(c.at);
        auto& meter = Make("Light", &player.GetGameObject()).AddComponent<LightSensor>();
        meter.GetTransform().SetLocalPosition({0, 1, 0});
        meter.Measure();
        EXPECT_NEAR(meter.LightAmmount, c.light, 1e-5f);
        EXPECT_NEAR(LightSensor::LightOf(player), c.light, 1e-5f);
        world.Destroy(&player.GetGameObject());
        Frames(1);
    }
}

TEST_F(Vision, TheLightSensorReadsNoLightInAHidingPlaceAndFullLightWithoutProbes) {
    CharacterController& player = MakePlayer({0, 0, 0});
    auto& meter = player.GetGameObject().AddComponent<LightSensor>();
    engine::LogCapture log;
    Frames(1);
    meter.Measure();
    EXPECT_FLOAT_EQ(meter.LightAmmount, 1.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LightSensor on 'Player'"))
        << "a level without probes is named";
    engine::GameObject& locker = Make("Locker");
    auto& hidingPlace = locker.AddComponent<Ostrel::Environment::BaseContainer>();
    // Without probes the reading would be 1 again, so the 0 shows that the hiding place takes
    // precedence.
    hidingPlace.Put(player);
    meter.Measure();
    EXPECT_FLOAT_EQ(meter.LightAmmount, 0.0f);
}

// ---- turning with the head ----

TEST_F(Vision, TheSensorTurnsWithTheHeadOnlyWhileTheCharacterIsShown) {
    AIGuardController& watcher = MakeGuard({{0, 0, 0}, "Watcher"});
    engine::GameObject& root = watcher.GetGameObject();
    engine::GameObject& model = Make("Model2", &root);
    engine::GameObject& head = Make("Bip001 Head", &model);
    // Beside the model, not under the head, so that the head cannot turn it through the hierarchy;
    // any turn comes from the component.
    engine::GameObject& eye = Make("Eye", &root);
    auto& turn = eye.AddComponent<VisionSensorSyncRotate>();
    eye.GetTransform().SetEulerAngles({10, 0, 0});
    Frames(1);
    ASSERT_EQ(turn.Head(), &head.GetTransform());
    head.GetTransform().SetEulerAngles({0, 30, 0});
    Frames(1);
    EXPECT_NEAR(eye.GetTransform().EulerAngles().x, 10.0f, 1e-3f);
    // The head's yaw plus 90: 30 + 90 = 120. The pitch of 10 is the eye's own and is kept.
    EXPECT_NEAR(eye.GetTransform().EulerAngles().y, 120.0f, 1e-3f);
    root.GetComponent<VisibleObject>()->HideImmediate();
    Frames(30);
    // Were the head still followed, the eye's yaw would now be 60 + 90 = 150.
    head.GetTransform().SetEulerAngles({0, 60, 0});
    Frames(1);
    EXPECT_NEAR(eye.GetTransform().EulerAngles().y, 120.0f, 1e-3f) << "hidden: no turn";
}

}  // namespace
}  // namespace ai_test
