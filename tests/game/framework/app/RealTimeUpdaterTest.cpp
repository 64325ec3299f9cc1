/*
 * Checks the updater that calls registered callbacks from the frame loop, at most 50 in a frame
 * and in turn, and the rules by which an entry leaves it. Tests register methods of a small
 * component, or lambdas tied to an owner, run a counted number of frames and read how often each
 * was called. The updater needs a world and stays silent for its first five frames, so frame
 * counts include those: after 8 frames a callback has run 3 times.
 */
#include "game/framework/app/RealTimeUpdater.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

namespace {

class Shelter final : public engine::Behaviour {
public:
    int ticks = 0;
    void Tick() { ++ticks; }
    // Removes its own entry while the updater is in the middle of its round, which must neither
    // disturb the other entries nor put this one back.
    void TickAndLeave() {
        ++ticks;
        RealTimeUpdater::UnRegister(this, &Shelter::TickAndLeave);
    }
};

class RealTimeUpdaterTest : public ::testing::Test {
protected:
    Shelter& MakeShelter() { return world_.CreateGameObject("Shelter").AddComponent<Shelter>(); }
    void Frames(int count) { world_.RunFrames(count); }

    engine::World world_;
};

TEST_F(RealTimeUpdaterTest, MadeOnTheServiceObjectAndSilentForFiveFrames) {
    Shelter& shelter = MakeShelter();
    RealTimeUpdater::Register(&shelter, &Shelter::Tick);
    RealTimeUpdater* updater = RealTimeUpdater::instance();
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(updater->Name(), "Service");
    EXPECT_TRUE(updater->GetGameObject().GetScene()->IsPersistent());
    Frames(5);
    EXPECT_EQ(shelter.ticks, 0);
    Frames(1);
    EXPECT_EQ(shelter.ticks, 1) << "callbacks run from the sixth frame";
    Frames(10);
    EXPECT_EQ(shelter.ticks, 11) << "with 50 or fewer, every callback runs every frame";
}

TEST_F(RealTimeUpdaterTest, FiftyPerFrameRoundRobin) {
    constexpr int kCount = 120;
    std::vector<int> runs(kCount, 0);
    std::vector<std::vector<int>> framesRun(kCount);
    // The lambdas capture this by reference, so each run notes the value the loop below has
    // reached.
    int frame = 0;
    Shelter& owner = MakeShelter();
    for (int i = 0; i < kCount; ++i) {
        RealTimeUpdater::Register({owner, [&, i] {
                                       ++runs[i];
                                       framesRun[i].push_back(frame);
                                   }});
    }
    Frames(5);
    // With 120 callbacks and 50 calls a frame, 120 frames make 6000 calls, exactly 50 for each
    // callback. A full round takes 2.4 frames, so two runs of the same callback lie 2 or 3 frames
    // apart.
    for (frame = 1; frame <= kCount; ++frame) {
        const int before = std::accumulate(runs.begin(), runs.end(), 0);
        Frames(1);
        ASSERT_EQ(std::accumulate(runs.begin(), runs.end(), 0) - before, 50) << "frame " << frame;
    }
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(runs[i], 50) << "callback " << i << ": 50 times in 120 frames";
        for (std::size_t k = 1; k < framesRun[i].size(); ++k) {
            const int gap = framesRun[i][k] - framesRun[i][k - 1];
            EXPECT_TRUE(gap == 2 || gap == 3) << "callback " << i << " gap " << gap;
        }
    }
    // Frame 1 serves callbacks 0 to 49, so number 50 has its first turn in frame 2.
    EXPECT_EQ(framesRun[0].front(), 1);
    EXPECT_EQ(framesRun[50].front(), 2) << "the round goes on where the last frame stopped";
}

TEST_F(RealTimeUpdaterTest, AFailingCallbackIsLoggedAndDroppedTheOthersGoOn) {
    Shelter& shelter = MakeShelter();
    int failures = 0;
    // The failing callback is registered first, so the other's 3 ticks in 3 frames show that it
    // was reached even in the frame of the failure.
    RealTimeUpdater::Register({shelter, [&] {
                                   ++failures;
                                   throw std::runtime_error("shelter lost its owner");
                               }});
    RealTimeUpdater::Register(&shelter, &Shelter::Tick);
    Frames(5);
    const engine::LogCapture log;
    Frames(3);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "shelter lost its owner"));
    EXPECT_EQ(shelter.ticks, 3);
    EXPECT_EQ(RealTimeUpdater::instance()->Count(), 1u);
}

TEST_F(RealTimeUpdaterTest, UnregisteringRemovesOneEntryAndSelfRemovalDuringTheRunHolds) {
    Shelter& twice = MakeShelter();
    Shelter& leaving = MakeShelter();
    RealTimeUpdater::Register(&twice, &Shelter::Tick);
    RealTimeUpdater::Register(&twice, &Shelter::Tick);
    RealTimeUpdater::Register(&leaving, &Shelter::TickAndLeave);
    // Five silent frames and three active ones: the two equal entries give 2 * 3 = 6 ticks, and
    // the leaving one gives a single tick.
    Frames(8);
    EXPECT_EQ(twice.ticks, 6) << "registered twice, run twice per round";
    EXPECT_EQ(leaving.ticks, 1) << "a callback that unregistered itself while running stays out";
    EXPECT_EQ(RealTimeUpdater::instance()->Count(), 2u);

    RealTimeUpdater::UnRegister(&twice, &Shelter::Tick);
    RealTimeUpdater::UnRegister(&leaving, &Shelter::TickAndLeave);  // not there: nothing
    // Three frames with one entry left add 3 to the earlier 6.
    Frames(3);
    EXPECT_EQ(twice.ticks, 9) << "one of the two entries left";
    EXPECT_EQ(RealTimeUpdater::instance()->Count(), 1u);
}

TEST_F(RealTimeUpdaterTest, CallbacksOfADestroyedOwnerAreDroppedUncalled) {
    Shelter& kept = MakeShelter();
    Shelter& gone = MakeShelter();
    // The lambda touches nothing of its owner, so a call after the owner's destruction would be
    // counted here instead of reading a dead object.
    int lambdaRuns = 0;
    RealTimeUpdater::Register(&gone, &Shelter::Tick);
    RealTimeUpdater::Register({gone, [&] { ++lambdaRuns; }});
    RealTimeUpdater::Register(&kept, &Shelter::Tick);
    // Only the sixth frame is active, and in it all three entries run once. The two frames after
    // the destruction reach just the kept one.
    Frames(6);
    world_.DestroyImmediate(&gone.GetGameObject());
    Frames(2);
    EXPECT_EQ(kept.ticks, 3);
    EXPECT_EQ(lambdaRuns, 1);
    EXPECT_EQ(RealTimeUpdater::instance()->Count(), 1u);
}

TEST(RealTimeUpdaterWithoutWorldTest, NothingIsMadeOrRegistered) {
    EXPECT_EQ(RealTimeUpdater::instance(), nullptr);
    int runs = 0;
    RealTimeUpdater::Register(RealTimeUpdater::Updater([&] { ++runs; }));
    // A world made afterwards gets an empty updater: the earlier registration was dropped, not
    // stored until a world came.
    engine::World world;
    ASSERT_NE(RealTimeUpdater::instance(), nullptr);
    EXPECT_EQ(RealTimeUpdater::instance()->Count(), 0u);
}

}  // namespace
