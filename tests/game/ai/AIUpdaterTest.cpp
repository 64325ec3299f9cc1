// The AI updater's frame schedule: initialisation one guard per frame, the
// near loop one guard per frame with sensors, the far loop one guard every
// two frames without them, and a guard list that changes under the walks.

#include "game/ai/updater/AIUpdater.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

using Frames_ = std::vector<std::int64_t>;

// Frame numbers in these tests count from Level(): the frame current there is 0 and the first one
// run after it is 1. Loading with n guards ends in frame 3 + n, so three guards give 6, the figure
// several tests below start from.
class AIUpdaterSchedule : public AIFixture {
protected:
    // Runs frames until IsLoading turns false; the frame number it did, -1
    // when `limit` frames pass first.
    std::int64_t RunUntilLoaded(int limit = 40) {
        for (int i = 0; i < limit && AIUpdater::IsLoading(); ++i) {
            Frames(1);
        }
        return AIUpdater::IsLoading() ? -1 : FrameNumber();
    }
    // The level: the player at the origin and the updater, numbered from here.
    AIUpdater& Level() {
        MakePlayer({0, 0, 0});
        MarkOrigin();
        return MakeUpdater();
    }
};

class AIUpdaterLoading : public AIUpdaterSchedule, public ::testing::WithParamInterface<int> {};

// Traced for two guards: they are initialised in frames 3 and 4 and loading ends in frame 5. With
// no guards the loops over them check nothing, and only the end of loading in frame 3 is tested.
TEST_P(AIUpdaterLoading, GuardKIsInitialisedInFrameTwoPlusKAndLoadingEndsInFrameThreePlusN) {
    const int count = GetParam();
    AIUpdater& updater = Level();
    std::vector<AIGuardController*> guards;
    for (int k = 0; k < count; ++k) {
        guards.push_back(&MakeGuard({{1.0f + k, 0, 20}}));
    }
    std::vector<std::int64_t> initialisedIn(guards.size(), -1);
    // Two frames more than loading takes, so the check also sees that IsLoading stays false once
    // it has turned.
    for (int frame = 0; frame < 3 + count + 2; ++frame) {
        EXPECT_EQ(AIUpdater::IsLoading(), FrameNumber() < 3 + count) << "frame " << FrameNumber();
        Frames(1);
        for (std::size_t k = 0; k < guards.size(); ++k) {
            if (initialisedIn[k] < 0 && guards[k]->Initialized()) {
                initialisedIn[k] = FrameNumber();
            }
        }
    }
    EXPECT_TRUE(updater.GuardsInitialized());
    for (std::size_t k = 0; k < guards.size(); ++k) {
        EXPECT_EQ(initialisedIn[k], 2 + static_cast<std::int64_t>(k) + 1) << "guard " << k + 1;
        EXPECT_TRUE(guards[k]->Tree()->IsPaused()) << "started and paused at once";
    }
    ASSERT_EQ(updater.Guards().size(), guards.size()) << "every guard registered itself";
}

INSTANTIATE_TEST_SUITE_P(Guards, AIUpdaterLoading, ::testing::Values(0, 1, 2, 5));

// IsLoading is static and has to answer with no updater at all: before the first is made and after
// it is destroyed it reports loading, so whatever waits for it does not go ahead without one.
TEST_F(AIUpdaterSchedule, ALevelWithoutAnUpdaterIsLoading) {
    EXPECT_TRUE(AIUpdater::IsLoading());
    AIUpdater& updater = Level();
    EXPECT_EQ(RunUntilLoaded(), 3);
    world.Destroy(&updater.GetGameObject());
    Frames(1);
    EXPECT_TRUE(AIUpdater::IsLoading());
}

TEST_F(AIUpdaterSchedule, ThreeNearGuardsAreEachTickedEveryFourthFrameWithSensors) {
    Level();
    std::vector<AIGuardController*> guards;
    for (int k = 0; k < 3; ++k) {
        guards.push_back(&MakeGuard({{1.0f + k, 0, 1}}));
    }
    ASSERT_EQ(RunUntilLoaded(), 6);
    Frames(10);
    // The near loop starts in the frame loading ends: guard k in 6 + k - 1.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // A pass takes one frame per guard and one more before the next begins: guard 0 is ticked
        // in 6, 10 and 14, guard 2 in 8, 12 and 16, and frames 9 and 13 tick none. The run stops
        // at frame 16, so the lists are complete.
        EXPECT_EQ(FramesOf(*guards[k]), (Frames_{6 + k, 10 + k, 14 + k}));
        for (const Step& step : StepsOf(*guards[k])) {
            EXPECT_TRUE(step.sensors);
        }
    }
}

TEST_F(AIUpdaterSchedule, AFarGuardWaitsASecondAndFarTicksAreTwoFramesApart) {
    Level();
    std::vector<AIGuardController*> guards;
    for (int k = 0; k < 3; ++k) {
        guards.push_back(&MakeGuard({{10.0f, 0, 1.0f + k}}));
    }
    ASSERT_EQ(RunUntilLoaded(), 6);
    Seconds(2.5f);
    const Step first = StepsOf(*guards[0]).front();
    // The two bounds pin the tick to a single frame: its time is past the interval, and one frame
    // earlier it was not.
    EXPECT_GT(first.time, AIUpdater::FarInterval);
    EXPECT_LE(first.time - character_test::kFrame, AIUpdater::FarInterval)
        << "ticked in the first frame past the second";
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const auto& steps = StepsOf(*guards[k]);
        ASSERT_GE(steps.size(), 2u);
        EXPECT_EQ(steps[0].frame, first.frame + 2 * k);
        EXPECT_GT(steps[1].time - steps[0].time, AIUpdater::FarInterval);
        for (const Step& step : steps) {
            EXPECT_FALSE(step.sensors);
        }
        EXPECT_TRUE(guards[k]->autoUpdateSensor) << "set back after the far tick";
    }
}

TEST_F(AIUpdaterSchedule, ACommandedGuardFarAwayGetsASensorTickOnTheNextPass) {
    Level();
    AIGuardController& near = MakeGuard({{1, 0, 1}});
    AIGuardController& far = MakeGuard({{18, 0, 8}, "Far"});
    engine::GameObject& spot = Make("Spot");
    ASSERT_EQ(RunUntilLoaded(), 5);
    Frames(4);
    ASSERT_TRUE(StepsOf(far).empty()) << "no far tick before a second";
    // Without a command the far guard would wait for its interval; the pending command alone gets
    // it a tick, and one with sensors, as a near guard's is.
    far.SetSocketCheckTargetCommand(engine::Ref<engine::GameObject>(spot));
    Frames(4);
    ASSERT_EQ(StepsOf(far).size(), 1u);
    const Step step = StepsOf(far).front();
    EXPECT_TRUE(step.sensors);
    EXPECT_TRUE(step.checking);
    EXPECT_FALSE(far.isSocketCommand()) << "the tick clears the command";
    Frames(40);
    for (std::size_t i = 1; i < StepsOf(far).size(); ++i) {
        EXPECT_FALSE(StepsOf(far)[i].checking) << "seen in exactly one tick";
    }
    EXPECT_FALSE(StepsOf(near).empty());
}

TEST_F(AIUpdaterSchedule, GuardsDestroyedOrAddedMidWalkNeverStopTheLoops) {
    Level();
    std::vector<AIGuardController*> guards;
    for (int k = 0; k < 3; ++k) {
        guards.push_back(&MakeGuard({{1.0f + k, 0, 1}}));
    }
    ASSERT_EQ(RunUntilLoaded(), 6);
    Frames(1);  // guard 1 ticked in 6, guard 2 now in 7
    // guards[1] is not read after this. Its descriptor stays in the updater's list, so the walks
    // meet an entry whose guard is gone; with the late guard the list comes to four.
    world.Destroy(&guards[1]->GetGameObject());
    AIGuardController& late = MakeGuard({{1, 0, 3}, "Late"});
    Frames(1);  // guard 2 is gone before the walk reaches it again
    const std::size_t firstTicks = StepsOf(*guards[0]).size();
    const std::size_t thirdTicks = StepsOf(*guards[2]).size();
    Frames(40);
    // A pass over four descriptors takes about five frames, so 40 frames give a living guard about
    // eight ticks; asking for more than five leaves slack for where in a pass the count began.
    EXPECT_GT(StepsOf(*guards[0]).size(), firstTicks + 5);
    EXPECT_GT(StepsOf(*guards[2]).size(), thirdTicks + 5);
    EXPECT_GT(StepsOf(late).size(), 5u) << "a guard made after loading is ticked too";
    EXPECT_EQ(AIUpdater::Instance()->Guards().size(), 4u) << "descriptors are never removed";
}

TEST_F(AIUpdaterSchedule, ARunnerThatHasNotBegunIsPassedOverButCostsItsFrame) {
    Level();
    AIGuardController& ready = MakeGuard({{1, 0, 1}});
    AIGuardController& idle = MakeGuard({{2, 0, 1}, "Idle"});
    idle.Tree()->SetEnabled(false);
    // 3 + 2: the guard that cannot be initialised still takes its frame and does not hold loading
    // up.
    EXPECT_EQ(RunUntilLoaded(), 5);
    Frames(10);
    EXPECT_TRUE(ready.Initialized());
    EXPECT_FALSE(idle.Initialized());
    EXPECT_FALSE(idle.Tree()->HasBegun());
    EXPECT_TRUE(StepsOf(idle).empty());
    // Switched on later (a guard woken by the level): its first tick starts it.
    idle.Tree()->SetEnabled(true);
    Frames(6);
    EXPECT_TRUE(idle.Initialized());
    EXPECT_FALSE(StepsOf(idle).empty());
}

TEST_F(AIUpdaterSchedule, SteppingADisabledRunnerDoesNothingUntilItIsSwitchedBackOn) {
    Level();
    AIGuardController& guard = MakeGuard({{1, 0, 1}});
    ASSERT_EQ(RunUntilLoaded(), 4);
    Frames(4);
    const std::size_t before = StepsOf(guard).size();
    ASSERT_GT(before, 0u);
    guard.Tree()->SetEnabled(false);
    // With one guard these frames would hold about four ticks, so an unchanged count means the
    // disabled runner took none of them.
    Frames(8);
    EXPECT_EQ(StepsOf(guard).size(), before);
    guard.Tree()->SetEnabled(true);
    Frames(4);
    EXPECT_GT(StepsOf(guard).size(), before);
}

}  // namespace
}  // namespace ai_test
