/*
 * Tests two debugging helpers: a text label that shows a guard's noise register, and a flying bot
 * that steers by turn rates redrawn at random intervals. The tests write the public fields
 * directly, run single frames and read the outcome after each one. The bots get generators with
 * fixed seeds, so their flights are the same from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "engine/ui/Text.h"
#include "game/ai/debug/Bot.h"
#include "game/ai/debug/CharacterDebugger.h"
#include "tests/game/ai/AITestSupport.h"

namespace {

class DebugAidsTest : public ai_test::AIFixture {};

TEST_F(DebugAidsTest, TheDebuggingTextShowsTheGuardsHearingRegisterLyingFlat) {
    AIGuardController& guard = MakeGuard({{0, 0, 0}});
    engine::GameObject& label = Make("Label", &guard.GetGameObject());
    auto& text = label.AddComponent<engine::Text>();
    label.AddComponent<CharacterDebugger>();
    auto* sonic = guard.GetGameObject().GetComponent<ai_test::SonicSensor>();
    struct Case {
        float noise;
        const char* shown;
    };
    // The rows also fix the number format: a fraction is shown as "2.5", while whole values carry
    // no decimal point.
    for (const Case& c :
         std::vector<Case>{{2.5f, "Noise=2.5"}, {0.0f, "Noise=0"}, {10.0f, "Noise=10"}}) {
        SCOPED_TRACE(c.shown);
        sonic->NoiseRegister = c.noise;
        // The label is a child of the guard, so this turn would carry over to it unless the
        // debugger set its rotation in world space.
        guard.GetTransform().SetRotation(engine::Quaternion::Euler(0, 70, 0));
        Frames(1);
        EXPECT_EQ(text.GetText(), c.shown);
        const engine::Vector3 angles = label.GetTransform().EulerAngles();
        EXPECT_NEAR(angles.x, 90.0f, 0.1f);
        // The remainder folds the difference into -180 to 180 degrees, so a yaw reported as 405 or
        // -315 still counts as 45.
        EXPECT_NEAR(std::remainder(angles.y - 45.0f, 360.0f), 0.0f, 0.1f)
            << "the guard's own turn does not count";
    }
}

TEST_F(DebugAidsTest, ABotFliesAt2MetresASecondAndRedrawsItsTurnRate) {
    MakePlayer({0, 0, 10});
    engine::GameObject& flyer = Make("Bot");
    flyer.GetTransform().SetPosition({5, 3, 0});
    auto& bot = flyer.AddComponent<Bot>();
    engine::Random random(3);
    bot.UseRandom(&random);
    std::vector<float> draws;
    float lastWait = bot.SpeedTime;
    for (int frame = 0; frame < character_test::FramesIn(12.0f); ++frame) {
        const engine::Vector3 before = flyer.GetTransform().Position();
        Frames(1);
        const float step = engine::Vector3::Distance(flyer.GetTransform().Position(), before);
        ASSERT_NEAR(step, 2.0f * character_test::kFrame, 1e-4f);
        // The wait counts down between draws, so a rise from one frame to the next can only mean
        // that a new one was set.
        if (bot.SpeedTime > lastWait) {  // a new draw
            draws.push_back(bot.NewRotateSpeed);
            // The shortest wait is 0.1 s; one frame is allowed off it because the countdown may
            // already have run once before the value is read.
            EXPECT_GE(bot.SpeedTime, 0.1f - character_test::kFrame);
            EXPECT_LE(bot.SpeedTime, 3.0f);
            EXPECT_EQ(bot.NewRotateSpeed, std::round(bot.NewRotateSpeed));
            EXPECT_GE(bot.NewRotateSpeed, -2.0f);
            EXPECT_LE(bot.NewRotateSpeed, 4.0f);
        }
        lastWait = bot.SpeedTime;
    }
    // Twelve seconds at the longest wait of 3 s still give four draws.
    EXPECT_GE(draws.size(), 4u) << "a new target at least every 3 s";
}

TEST_F(DebugAidsTest, ABotWithAPositiveTurnRateHomesInAboveThePlayer) {
    MakePlayer({0, 0, 10});
    engine::GameObject& flyer = Make("Bot");
    auto& bot = flyer.AddComponent<Bot>();
    engine::Random random(5);
    bot.UseRandom(&random);
    float nearest = 100;
    for (int frame = 0; frame < character_test::FramesIn(20.0f); ++frame) {
        // Refilled before each frame, so the wait does not run out and the rate of 3 is not
        // replaced by a draw.
        bot.SpeedTime = 10;  // hold the rate
        bot.NewRotateSpeed = 3;
        Frames(1);
        // The closest approach is kept, not the final distance, since the bot keeps flying and may
        // pass its goal, 1 m above the player.
        nearest = std::min(nearest,
                           engine::Vector3::Distance(flyer.GetTransform().Position(), {0, 1, 10}));
    }
    EXPECT_LT(nearest, 1.0f);
}

}  // namespace
