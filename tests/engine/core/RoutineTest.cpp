/*
 * Checks coroutines started on a behaviour: when each kind of wait resumes, what ends a routine,
 * and how a failure in one affects another. The routine functions report through Host::Mark, which
 * adds the clock's frame number, so an entry such as "b@2" fixes both order and timing.
 * StartRoutine runs a body up to its first wait at once, and World::Step resumes it from there.
 * Marks made before the first Step carry frame 0.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 30;

// Runs routines handed to it and records the frame each step ran in.
class Host : public Behaviour {
public:
    std::vector<std::string> steps;

    void Mark(const std::string& what) {
        steps.push_back(what + "@" +
                        std::to_string(GetGameObject().GetWorld().GetClock().FrameCount()));
    }

    Routine Waits(std::function<Routine(Host&)> body) { return body(*this); }
};

class Routines : public ::testing::Test {
protected:
    // The order of these members matters: each initializer uses the member declared before it.
    World world;
    GameObject& object = world.CreateGameObject("host");
    Host& host = object.AddComponent<Host>();
};

Routine TwoFrames(Host& h) {
    h.Mark("a");
    co_await NextFrame();
    h.Mark("b");
    co_await WaitFrames(2);
    h.Mark("c");
}

TEST_F(Routines, RunSynchronouslyToFirstWaitThenOncePerFrame) {
    world.Step(kFrame);  // frame 1
    RoutineHandle handle = host.StartRoutine(TwoFrames(host));
    EXPECT_EQ(host.steps, (std::vector<std::string>{"a@1"}));
    EXPECT_TRUE(handle.IsRunning());
    // Runs frames 2, 3 and 4. NextFrame leads from frame 1 to 2, and WaitFrames(2) from 2 to 4,
    // where the body ends and the handle stops running.
    world.RunFrames(3, kFrame);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"a@1", "b@2", "c@4"}));
    EXPECT_FALSE(handle.IsRunning());
}

Routine ScaledSeconds(Host& h) {
    co_await WaitForSeconds(0.5f);
    h.Mark("scaled");
}
Routine RealSeconds(Host& h) {
    co_await WaitForSecondsRealtime(0.5f);
    h.Mark("real");
}
// `flag` is a reference kept across the waits, so the caller's variable must outlive the routine,
// and later changes to it are seen.
Routine Condition(Host& h, const bool& flag) {
    co_await WaitUntil([&] { return flag; });
    h.Mark("until");
    co_await WaitWhile([&] { return flag; });
    h.Mark("while");
}
Routine EndOfFrame(Host& h) {
    co_await WaitForEndOfFrame();
    h.Mark("eof");
}

struct WaitCase {
    const char* name;
    float timeScale;
    int frames;
    std::vector<std::string> expected;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

// Routines already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RoutineWaits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeWhenDue) {
    const WaitCase& c = GetParam();
    world.GetClock().SetTimeScale(c.timeScale);
    // Both waits last 0.5 s and begin in frame 0. At scale 2 a frame adds 2/30 s of scaled time,
    // so the scaled wait ends in frame 8 (0.533 s) while the real one still needs 15. At scale 0
    // scaled time stands still and that wait never ends. When both are due in one frame, they
    // resume in start order.
    host.StartRoutine(ScaledSeconds(host));
    host.StartRoutine(RealSeconds(host));
    world.RunFrames(c.frames, kFrame);
    EXPECT_EQ(host.steps, c.expected);
}

// 0.5 s at 1/30 s frames: the wait is over in frame 15 (0.5 s) up to float
// rounding, so 16 frames always suffice and 14 never do.
INSTANTIATE_TEST_SUITE_P(
    TimeScales, RoutineWaits,
    ::testing::Values(WaitCase{"scale1_early", 1.0f, 14, {}},
                      WaitCase{"scale1_due", 1.0f, 16, {"scaled@15", "real@15"}},
                      WaitCase{"scale0_only_real", 0.0f, 40, {"real@15"}},
                      WaitCase{"scale2_scaled_first", 2.0f, 16, {"scaled@8", "real@15"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, ConditionsAreCheckedFromTheNextFrameAtAnyTimeScale) {
    world.GetClock().SetTimeScale(0);
    bool flag = true;
    host.StartRoutine(Condition(host, flag));
    EXPECT_TRUE(host.steps.empty()) << "a condition already true still waits for the next frame";
    world.Step(kFrame);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"until@1"}));
    // Frames 2 to 4: the flag is still true, so WaitWhile holds the routine until frame 5.
    world.RunFrames(3, kFrame);
    EXPECT_EQ(host.steps.size(), 1u);
    flag = false;
    world.Step(kFrame);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"until@1", "while@5"}));
}

TEST_F(Routines, EndOfFrameResumesInTheSameFrame) {
    world.Step(kFrame);
    host.StartRoutine(EndOfFrame(host));
    world.Step(kFrame);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"eof@2"}));
}

Routine Child(Host& h) {
    h.Mark("child-start");
    co_await WaitFrames(2);
    h.Mark("child-end");
}
Routine Parent(Host& h) {
    h.Mark("parent-start");
    // The child runs to its own first wait right here, which is why its first mark has the same
    // frame as the parent's.
    co_await Child(h);
    h.Mark("parent-after");
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
    host.StartRoutine(Parent(host));
    world.RunFrames(3, kFrame);
    // The parent goes on in the very frame its child ends, with no frame lost in between.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"parent-start@0", "child-start@0",
                                                    "child-end@2", "parent-after@2"}));
}

// Has no end of its own, so a handle to it stops running only when something stops it.
Routine Forever(Host& h) {
    for (;;) {
        h.Mark("tick");
        co_await NextFrame();
    }
}

TEST_F(Routines, StoppedByHandleByStopAllAndByDeactivation) {
    RoutineHandle a = host.StartRoutine(Forever(host));
    world.Step(kFrame);
    a.Stop();
    EXPECT_FALSE(a.IsRunning());
    world.RunFrames(2, kFrame);
    // One tick from the start and one from frame 1, none after Stop.
    EXPECT_EQ(host.steps.size(), 2u);

    RoutineHandle b = host.StartRoutine(Forever(host));
    RoutineHandle c = host.StartRoutine(Forever(host));
    host.StopAllRoutines();
    EXPECT_FALSE(b.IsRunning());
    EXPECT_FALSE(c.IsRunning());

    RoutineHandle d = host.StartRoutine(Forever(host));
    host.SetEnabled(false);
    world.Step(kFrame);
    EXPECT_TRUE(d.IsRunning()) << "disabling the behaviour leaves its routines running";
    object.SetActive(false);
    EXPECT_FALSE(d.IsRunning());
    // Asks the world's scheduler and not the handles, so it would also notice a stopped routine
    // left in its list.
    EXPECT_EQ(world.Routines().ActiveCount(), 0u);
}

TEST_F(Routines, DestroyingTheObjectStopsItsRoutines) {
    RoutineHandle a = host.StartRoutine(Forever(host));
    world.Destroy(&object);
    world.Step(kFrame);
    EXPECT_FALSE(a.IsRunning());
    world.RunFrames(2, kFrame);
    EXPECT_EQ(world.Routines().ActiveCount(), 0u);
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    LogCapture log;
    object.SetActive(false);
    RoutineHandle a = host.StartRoutine(Forever(host));
    EXPECT_FALSE(a.IsRunning());
    // No "tick" at all: the body is not entered, not even up to its first wait.
    EXPECT_TRUE(host.steps.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'host' is inactive"));
}

Routine Throws(Host& h) {
    h.Mark("before");
    co_await NextFrame();
    throw std::runtime_error("broken door");
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutine) {
    LogCapture log;
    // Started first and so resumed first; the good routine gets its turn after the exception in
    // the same frame.
    RoutineHandle bad = host.StartRoutine(Throws(host));
    RoutineHandle good = host.StartRoutine(Forever(host));
    world.RunFrames(2, kFrame);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken door"));
}

// The handle is taken by reference because it is assigned only after StartRoutine has returned,
// that is, after the body has already reached its first wait.
Routine StopsItself(Host& h, RoutineHandle& self) {
    h.Mark("one");
    co_await NextFrame();
    self.Stop();
    h.Mark("two");  // a routine stopped from inside runs on to its next wait
    co_await NextFrame();
    h.Mark("three");
}

TEST_F(Routines, StoppingItselfEndsAtTheNextWait) {
    RoutineHandle self;
    self = host.StartRoutine(StopsItself(host, self));
    world.RunFrames(3, kFrame);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"one@0", "two@1"}));
    EXPECT_FALSE(self.IsRunning());
}

// `name` is taken by value so that the coroutine keeps its own copy; the temporary string built by
// the caller is gone before the routine resumes.
Routine InStartOrder(Host& h, std::string name) {
    co_await NextFrame();
    h.Mark(name);
}

TEST_F(Routines, DueRoutinesRunInStartOrder) {
    for (const char* name : {"x", "y", "z"}) {
        host.StartRoutine(InStartOrder(host, name));
    }
    world.Step(kFrame);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"x@1", "y@1", "z@1"}));
}

}  // namespace
}  // namespace engine
