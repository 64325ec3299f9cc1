/*
 * Drives the timeouts of TimeManager with fixed quarter-second frames and records the order in
 * which their actions run. The fixture adds a manager to a fresh world, Start queues an action
 * that appends its name to a list, and Frames moves the game time on. The tests then look at that
 * list and at the static Timeline to tell an action that ran from one that is pending or dropped.
 */
#include "game/framework/app/TimeManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

namespace {

using Ostrel::Engine::ActionDescriptor;
using Ostrel::Engine::TimeManager;

constexpr float kFrame = 0.25f;  // exact in binary, so due times are exact

// An owner apart from the manager, so it can be destroyed while the manager keeps running.
class Door final : public engine::Behaviour {
public:
    int closed = 0;
    void Close() { ++closed; }
};

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game time is static and a new manager does not reset it, so it has to be zeroed by
        // hand. Pending timeouts need no such step, because a new manager drops them.
        TimeManager::GameTime = 0.0f;
        manager_ = &world_.CreateGameObject("TimeManager").AddComponent<TimeManager>();
    }
    void Frames(int count) { world_.RunFrames(count, kFrame); }
    // A timeout that records its name when it runs, tied to the manager.
    std::shared_ptr<ActionDescriptor> Start(float seconds, const std::string& name) {
        // Passes on the null that a duration of zero returns, since nothing is left to stop.
        return TimeManager::StartTimeout(seconds,
                                         {*manager_, [this, name] { ran_.push_back(name); }});
    }

    engine::World world_;
    TimeManager* manager_ = nullptr;
    std::vector<std::string> ran_;
};

TEST_F(TimeManagerTest, ZeroRunsAtOnceAndAnyOtherDurationIsDueStrictlyAfterItsTime) {
    EXPECT_EQ(Start(0.0f, "now"), nullptr);
    EXPECT_EQ(ran_, std::vector<std::string>{"now"});

    const auto timeout = Start(2.0f, "later");
    ASSERT_NE(timeout, nullptr);
    EXPECT_FLOAT_EQ(timeout->Time, 2.0f);
    // 8 x 0.25 is exactly 2.0, which is not strictly after the due time; the ninth frame reaches
    // 2.25.
    Frames(8);  // game time exactly 2: not yet
    EXPECT_FLOAT_EQ(TimeManager::GameTime, 2.0f);
    EXPECT_FLOAT_EQ(timeout->Countdown(), 0.0f);
    EXPECT_EQ(ran_.size(), 1u);
    Frames(1);
    EXPECT_EQ(ran_, (std::vector<std::string>{"now", "later"}));
    EXPECT_TRUE(TimeManager::Timeline.empty());
}

TEST_F(TimeManagerTest, NothingFiresWhileTheTimeScaleIsZero) {
    Start(0.5f, "gas");
    engine::Time::SetTimeScale(0.0f);
    // At normal speed these frames would cover 7.5 seconds, far beyond the 0.5 needed.
    Frames(30);
    EXPECT_TRUE(ran_.empty());
    EXPECT_FLOAT_EQ(TimeManager::GameTime, 0.0f);
    engine::Time::SetTimeScale(1.0f);
    // The second frame stands at exactly 0.5, so it takes the third, at 0.75, to fire.
    Frames(3);
    EXPECT_EQ(ran_, std::vector<std::string>{"gas"});
}

TEST_F(TimeManagerTest, DueTogetherTheLaterStartedRunsFirst) {
    Start(0.5f, "first");
    Start(0.6f, "second");
    Start(0.7f, "third");
    Start(5.0f, "far");
    // After two frames the time is 0.5, not yet past even the first due time. The third frame
    // gives 0.75, so all three fall due in the same pass, and the order shown is that of starting,
    // reversed, not that of due times.
    Frames(3);
    EXPECT_EQ(ran_, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(TimeManager::Timeline.size(), 1u);
}

TEST_F(TimeManagerTest, TimeoutsStartedOrStoppedByAnActionTakeEffectInThePass) {
    std::shared_ptr<ActionDescriptor> a = Start(0.1f, "a");
    std::shared_ptr<ActionDescriptor> b = Start(0.1f, "b");
    // Runs first (started last): stops both earlier ones and starts one that
    // is due at once, which waits for the next pass.
    TimeManager::StartTimeout(0.1f, {*manager_, [&] {
                                         ran_.push_back("stopper");
                                         // StopTimeout returns null, so assigning its result
                                         // clears the handle as well.
                                         a = TimeManager::StopTimeout(a);
                                         b = TimeManager::StopTimeout(b);
                                         // A negative duration is queued and not run on the spot
                                         // as zero would be. It is overdue at once, yet the
                                         // current pass does not pick it up.
                                         Start(-1.0f, "started");
                                     }});
    Frames(1);
    EXPECT_EQ(ran_, std::vector<std::string>{"stopper"});
    EXPECT_EQ(a, nullptr);
    Frames(1);
    EXPECT_EQ(ran_, (std::vector<std::string>{"stopper", "started"}));

    EXPECT_EQ(TimeManager::StopTimeout(nullptr), nullptr);
    // A descriptor that was never started is accepted too, with the same null result.
    EXPECT_EQ(TimeManager::StopTimeout(std::make_shared<ActionDescriptor>()), nullptr);
}

TEST_F(TimeManagerTest, TimeoutsOfADestroyedOwnerAreDroppedUncalled) {
    Door& door = world_.CreateGameObject("Door").AddComponent<Door>();
    // Two ways to name the owner, a pointer with a member function and a reference with a
    // callable; both tie the timeout to the door.
    TimeManager::StartTimeout(0.5f, {&door, &Door::Close});
    TimeManager::StartTimeout(0.5f, {door, [&] { ran_.push_back("door lambda"); }});
    Start(0.5f, "kept");
    world_.DestroyImmediate(&door.GetGameObject());
    Frames(3);
    EXPECT_EQ(ran_, std::vector<std::string>{"kept"});
    // The dropped timeouts are also removed from the list, not merely skipped.
    EXPECT_TRUE(TimeManager::Timeline.empty());
}

TEST_F(TimeManagerTest, AThrowingActionEndsThePassAndTheRestRunNextFrame) {
    Start(0.1f, "earlier");
    // Started last, so it runs first and throws before "earlier" gets its turn.
    TimeManager::StartTimeout(0.1f, {*manager_, [] { throw std::runtime_error("trap jammed"); }});
    {
        const engine::LogCapture log;
        Frames(1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "trap jammed"));
    }
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(TimeManager::Timeline.size(), 1u) << "the failed timeout is gone";
    Frames(1);
    EXPECT_EQ(ran_, std::vector<std::string>{"earlier"});
}

TEST_F(TimeManagerTest, ANewTimeManagerDropsPendingTimeoutsButKeepsTheGameTime) {
    Start(10.0f, "old level");
    Frames(4);
    EXPECT_FLOAT_EQ(TimeManager::GameTime, 1.0f);
    // The first manager still exists in the world; the newest one takes over as the instance.
    TimeManager& next = world_.CreateGameObject("Next").AddComponent<TimeManager>();
    EXPECT_EQ(TimeManager::Instance(), &next);
    EXPECT_TRUE(TimeManager::Timeline.empty());
    EXPECT_FLOAT_EQ(TimeManager::GameTime, 1.0f);
}

}  // namespace
