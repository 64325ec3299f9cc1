// Hearing (the noise register, its cap and hand-over, a stunned guard) and
// touch (the 2 s push, hits, ignored contacts).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

// Drives a guard's hearing and touch directly and checks what they keep, raise and hand over. The
// fixture records sonic events in `heard` and counts touch events in `touches`, both filled while
// the sensor call is still running, so a test can check them right after it. Noise goes in through
// OnNoise and raises the register at once, while an alarming source waits for the next sensor
// update. Contacts and hits are handed over as signs by UpdateSensor, so the tests call it after
// feeding them in. The last test takes the full way through physics and the controller.
struct Heard {
    std::string event;
    engine::GameObject* source = nullptr;
    float weight = 0.0f;
};

class Sensors : public AIFixture {
protected:
    Sensors() {
        // The agent is dropped here, so `heard` cannot tell which guard raised an event.
        hub->OnSonicSensorTriggered.Add(*hub, [this](AIAgent*, engine::GameObject* s, float w) {
            heard.push_back({"Triggered", s, w});
        });
        hub->OnSonicSensorUp.Add(*hub, [this](AIAgent*, engine::GameObject* s, float w) {
            heard.push_back({"Up", s, w});
        });
        hub->OnTactileSensorTriggered.Add(*hub,
                                          [this](AIAgent*, engine::GameObject*) { ++touches; });
    }
    std::vector<Heard> heard;
    int touches = 0;
};

struct NoiseCase {
    const char* name;
    // The trailing underscore is needed because `register` is a reserved word in C++.
    float register_;
    float volume;
    bool stunned;
    bool sensorEnabled;
    float expectedRegister;
    const char* event;  // "" for none
    // A fifth of the volume for "Triggered" (2 gives 0.4) and a tenth for "Up" (2 gives 0.2). It
    // follows the whole volume even where the register is capped: 9.5 + 3 stops at 10, yet the
    // weight is 3 / 5 = 0.6.
    float weight;
    bool pending;
};

TEST_F(Sensors, ANoiseRaisesTheRegisterUpToItsCapAndAlarmsOverTheThreshold) {
    // The threshold is 5 and must be exceeded: 3 + 2 = 5 is still "Up", 4 + 2 = 6 is "Triggered".
    const std::vector<NoiseCase> cases = {
        {"over the threshold", 4, 2, false, true, 6, "Triggered", 0.4f, true},
        {"capped at 10", 9.5f, 3, false, true, 10, "Triggered", 0.6f, true},
        {"below the threshold", 0, 2, false, true, 2, "Up", 0.2f, false},
        {"exactly at the threshold is not over", 3, 2, false, true, 5, "Up", 0.2f, false},
        {"a stunned guard's register rises silently", 4, 2, true, true, 6, "", 0, false},
        {"a disabled sensor hears nothing", 4, 2, false, false, 4, "", 0, false},
    };
    engine::GameObject& source = Make("Bottle");
    for (const NoiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // Guards of earlier cases stay in the world, but the noise is given straight to this one's
        // sensor, so they take no part.
        AIGuardController& guard = MakeGuard({{1, 0, 1}, c.name});
        SonicSensor& hearing = *guard.SonicSensor();
        guard.Character()->Stunned = c.stunned;
        hearing.SetEnabled(c.sensorEnabled);
        hearing.NoiseRegister = c.register_;
        hearing.OnNoise(&source, c.volume);
        EXPECT_FLOAT_EQ(hearing.NoiseRegister, c.expectedRegister);
        if (std::string(c.event).empty()) {
            EXPECT_TRUE(heard.empty());
        } else {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0].event, c.event);
            EXPECT_EQ(heard[0].source, &source);
            EXPECT_FLOAT_EQ(heard[0].weight, c.weight);
        }
        EXPECT_EQ(hearing.PendingSource(), c.pending ? &source : nullptr);
    }
}

TEST_F(Sensors, AnAlarmingSourceIsTheGuardsNoiseSourceForExactlyOneSensorUpdate) {
    AIGuardController& guard = MakeGuard({{1, 0, 1}});
    engine::GameObject& source = Make("Bottle");
    Frames(1);
    guard.autoUpdateSensor = true;
    // 4 + 2 = 6 passes the threshold, so the bottle becomes the pending source that the first
    // AIUpdate below hands over and the second drops.
    guard.SonicSensor()->NoiseRegister = 4;
    guard.SonicSensor()->OnNoise(&source, 2);
    EXPECT_FALSE(guard.isNoise()) << "not before the next sensor update";
    std::vector<bool> noise;
    for (int tick = 0; tick < 3; ++tick) {
        Frames(1);
        guard.AIUpdate();
        noise.push_back(guard.isNoise());
    }
    EXPECT_EQ(noise, (std::vector<bool>{true, false, false}));
    EXPECT_LT(guard.SonicSensor()->NoiseRegister, 6.0f) << "and the register decays";
}

class Touch : public Sensors {
protected:
    Touch() {
        // The player stands 1 m from the guard, so the contacts of the first three tests are just
        // the ones they pass in by hand.
        player = &MakePlayer({1, 0, 2});
        guard = &MakeGuard({{1, 0, 1}});
        Frames(1);
        touch = guard->TactileSensor();
        playerCollider = player->GetComponent<engine::CapsuleCollider>();
    }
    CharacterController* player = nullptr;
    AIGuardController* guard = nullptr;
    TactileSensor* touch = nullptr;
    engine::CapsuleCollider* playerCollider = nullptr;
};

TEST_F(Touch, APushIsHandedOverUntilTwoSecondsOfUpdatesHavePassedSinceTheLastContact) {
    // Half-second updates: contact in the first six (3 s), then none.
    std::vector<bool> pushed;
    for (int update = 0; update < 12; ++update) {
        if (update < 6) {
            touch->OnTriggerStay(*playerCollider);
        }
        touch->UpdateSensor(0.5f);
        pushed.push_back(touch->SignPush.IsAlive());
    }
    // The delay left after the last contact's update (5): 1.5, then 1.0, 0.5,
    // 0.0 and -0.5 in updates 6 to 9; update 9 still hands the push over and
    // clears it, so update 10 is the first without.
    EXPECT_EQ(pushed, (std::vector<bool>{true, true, true, true, true, true, true, true, true, true,
                                         false, false}));
    // One event for each of the six contacts; the updates that go on handing the push over raise
    // none.
    EXPECT_EQ(touches, 6);
}

TEST_F(Touch, AHitIsHandedOverInExactlyOneUpdateAlongsideATouch) {
    engine::GameObject& shooter = player->GetGameObject();
    touch->OnDamage(&shooter, 5);
    touch->OnTriggerEnter(*playerCollider);
    touch->UpdateSensor(0.1f);
    EXPECT_EQ(touch->SignHit.Get(), &shooter);
    EXPECT_EQ(touch->SignPush.Get(), &shooter);
    // Only 0.2 s of the push's 2 s have passed, so it outlives the hit.
    touch->UpdateSensor(0.1f);
    EXPECT_FALSE(touch->SignHit.IsAlive());
    EXPECT_TRUE(touch->SignPush.IsAlive());
}

TEST_F(Touch, ContactsFromHidingOrWithADeadGuardOrAnotherCharacterAreIgnored) {
    struct Case {
        const char* name;
        bool hidden;
        bool dead;
        bool fromGuard;
    };
    const std::vector<Case> cases = {
        {"a hidden player", true, false, false},
        {"a dead guard", false, true, false},
        {"another guard", false, false, true},
    };
    AIGuardController& other = MakeGuard({{2, 0, 1}, "Other"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->Hidden = c.hidden;
        guard->Character()->Dead = c.dead;
        touch->OnTriggerEnter(c.fromGuard ? *other.GetComponent<engine::CapsuleCollider>()
                                          : *playerCollider);
        touch->UpdateSensor(0.1f);
        EXPECT_FALSE(touch->SignPush.IsAlive());
        EXPECT_EQ(touches, 0);
    }
}

TEST_F(Touch, AGuardFeelsThePlayerWalkingIntoItsTrigger) {
    auto& trigger = guard->GetGameObject().AddComponent<engine::SphereCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetRadius(0.45f);
    trigger.SetCenter({0, 0.9f, 0});
    Frames(2);
    EXPECT_EQ(touches, 0) << "1 m apart";
    // Now 0.6 m apart: the trigger reaches 0.45 m from the guard's axis, and the player's own
    // capsule bridges the other 0.15 m.
    player->GetTransform().SetPosition({1, 0, 1.6f});
    Frames(3);
    EXPECT_GT(touches, 0);
    guard->autoUpdateSensor = true;
    guard->AIUpdate();
    EXPECT_TRUE(guard->IsSignPush());
}

}  // namespace
}  // namespace ai_test
