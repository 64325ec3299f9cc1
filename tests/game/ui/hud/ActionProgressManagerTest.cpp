// The action progress bar's count-down, directly and through its link.

#include "game/ui/hud/ActionProgressManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/world/environment/ActionProgressLink.h"

namespace {

// A real world is run frame by frame to see when the count-down calls back, both through the
// manager and through its static link. The frame length is a power of two, so sixteen frames add
// up to exactly half a second and the tests can name the very frame on which it ends.
constexpr float kFrame = 1.0f / 32.0f;

class ActionProgress : public ::testing::Test {
protected:
    engine::World world;
    ActionProgressManager& manager =
        world.CreateGameObject("Progress").AddComponent<ActionProgressManager>();
    int done = 0;
};

TEST_F(ActionProgress, ACountDownCallsBackOnceWhenItRunsOut) {
    ASSERT_EQ(ActionProgressManager::Instance(), &manager);
    ActionProgressLink::StartCountDown.Call(0.5f, [this] { ++done; });
    ASSERT_TRUE(manager.Active());
    // Fifteen frames make 0.46875 of 0.5 seconds, a progress of 0.9375; the sixteenth reaches the
    // end.
    world.RunFrames(15, kFrame);
    EXPECT_EQ(done, 0);
    EXPECT_NEAR(manager.Progress(), 15 * kFrame / 0.5f, 1e-4f);
    world.RunFrames(1, kFrame);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(manager.Active());
    world.RunFrames(20, kFrame);
    EXPECT_EQ(done, 1);
}

TEST_F(ActionProgress, ABrokenCountDownNeverCallsBack) {
    manager.StartCountDown(0.25f, [this] { ++done; });
    world.RunFrames(4, kFrame);
    ActionProgressLink::BreakCountDown.Call();
    EXPECT_FALSE(manager.Active());
    world.RunFrames(20, kFrame);
    EXPECT_EQ(done, 0);
}

TEST_F(ActionProgress, ANewCountDownReplacesTheRunningOneWithoutItsCallback) {
    int first = 0;
    manager.StartCountDown(0.25f, [&first] { ++first; });
    manager.StartCountDown(0.5f, [this] { ++done; });
    // Twenty frames are 0.625 seconds, long enough for either count-down to have run out.
    world.RunFrames(20, kFrame);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(done, 1);
}

TEST(ActionProgressLinkTest, WithoutAManagerNothingHappens) {
    ASSERT_EQ(ActionProgressManager::Instance(), nullptr);
    int done = 0;
    // The duration is zero, so even an immediate callback would be noticed.
    ActionProgressLink::StartCountDown.Call(0.0f, [&done] { ++done; });
    ActionProgressLink::BreakCountDown.Call();
    EXPECT_EQ(done, 0);
}

}  // namespace
