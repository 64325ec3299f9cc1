// The suspicion meter over a guard: hidden while empty, as long as the
// sensor's normalised fill (capped at a full bar), red once the player is
// detected.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/ai/sensors/SuspicionMeter.h"
#include "game/ai/sensors/VisionSensor.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

using Ostrel::AI::Sensor::SuspicionMeter;
using Ostrel::AI::Sensor::VisionSensor;

// Sets the vision sensor's fill and detected player by hand, refreshes the meter and reads back
// the bar: whether it is active, how long it is and whether it is in alarm. Refresh is called
// directly, with no frame between, so that the sensor cannot overwrite the values first. Meter and
// sensor sit on different objects, the guard and its head child, and the meter has to find the
// sensor itself.
class Meter : public AIFixture {};

TEST_F(Meter, TheBarFollowsTheNormalisedFillAndTurnsRedOnADetection) {
    struct Case {
        const char* name;
        float normalizedFill;
        bool detected;
        bool shown;
        float length;  // fraction of the width
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"empty", 0.0f, false, false, 0.0f},
        {"a quarter", 0.25f, false, true, 0.25f},
        {"over full is capped", 2.5f, false, true, 1.0f},
        {"a value that is not a number shows nothing", nan, false, false, 0.0f},
        {"detected", 1.0f, true, true, 1.0f},
    };
    // Behind the guard, which faces +z, so the sensor does not pick the player up by itself in the
    // frame below.
    CharacterController& player = MakePlayer({0, 0, -5});
    AIGuardController& guard = MakeGuard({{2, 0, 1}});
    engine::GameObject& head = Make("Bip001 Head", &guard.GetGameObject());
    auto& sensor = head.AddComponent<VisionSensor>();
    auto& meter = guard.GetGameObject().AddComponent<SuspicionMeter>();
    Frames(1);
    ASSERT_NE(meter.Bar(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sensor.NormalizedFill = c.normalizedFill;
        sensor.FirstDetectedPlayer =
            engine::Ref<engine::GameObject>(c.detected ? &player.GetGameObject() : nullptr);
        meter.Refresh();
        EXPECT_EQ(meter.Bar()->ActiveSelf(), c.shown);
        EXPECT_FLOAT_EQ(meter.Shown(), c.length);
        EXPECT_EQ(meter.Alarmed(), c.detected);
        if (c.shown) {
            // Length and place are checked on a shown bar only; the length is the x scale, so a
            // quarter fill gives a quarter of Width.
            const engine::Transform& bar = meter.Bar()->GetTransform();
            EXPECT_NEAR(bar.LocalScale().x, meter.Width * c.length, 1e-5f);
            EXPECT_NEAR(bar.Position().y, 2.25f, 1e-5f) << "over the guard's head";
        }
    }
}

TEST_F(Meter, AGuardWithoutASensorShowsNoBar) {
    AIGuardController& guard = MakeGuard({{2, 0, 1}});
    auto& meter = guard.GetGameObject().AddComponent<SuspicionMeter>();
    Frames(2);
    ASSERT_NE(meter.Bar(), nullptr);
    EXPECT_FALSE(meter.Bar()->ActiveSelf());
    // Without a collider the bar cannot get in the way of rays or contacts.
    EXPECT_EQ(meter.Bar()->GetComponent<engine::Collider>(), nullptr);
}

}  // namespace
}  // namespace ai_test
