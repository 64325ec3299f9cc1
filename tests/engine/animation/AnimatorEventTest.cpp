/*
 * Checks when animation events fire, in what order, with which arguments, and what happens when
 * their receiver fails, is absent or stops the animator. Most tests build a controller from one
 * clip, step the world by fixed amounts and compare the recorded calls with a list. Frame steps
 * are mostly 0.25 s, which floats hold exactly, so repeated steps land on event times without
 * rounding. Two behaviours defined here record the frame phases and misbehave on purpose.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/JsonUtility.h"
#include "engine/core/LogCapture.h"
#include "tests/engine/animation/AnimatorTestSupport.h"

namespace engine {
namespace {

using namespace animtest;
using Calls = std::vector<std::string>;

AnimatorControllerDefinition OneClip(std::shared_ptr<AnimationClip> clip) {
    AnimatorControllerDefinition d;
    // Copied before the clip is moved on the next line; afterwards the pointer is empty, and the
    // state still needs the name to refer to the clip.
    const std::string name = clip->Name();
    d.clips = {std::move(clip)};
    d.layers = {Layer("Base", {State("S", name)})};
    return d;
}

// Events sit on both ends as well as in the middle, because the ends are where a loop could lose
// an event or fire it twice.
std::shared_ptr<AnimationClip> StartMiddleEnd(bool loop) {
    return Clip("walk", 1, loop, {Event(0, "Start"), Event(0.5f, "Mid"), Event(1, "End")});
}

TEST(AnimatorEvents, LoopingClipFiresEachEventOncePerPass) {
    Rig rig(OneClip(StartMiddleEnd(true)));
    rig.world.RunFrames(8, 0.25f);
    // Pass 0 ends (End) where pass 1 starts (Start); at time 2 pass 2 starts.
    EXPECT_EQ(rig.log->calls, (Calls{"Start", "Mid", "End", "Start", "Mid", "End", "Start"}));
}

TEST(AnimatorEvents, ClipThatPlaysOnceFiresItsEventsOnce) {
    Rig rig(OneClip(StartMiddleEnd(false)));
    // Twelve steps of 0.25 s make 3 s, three times the clip's length. Its events must not fire
    // again although time runs on.
    rig.world.RunFrames(12, 0.25f);
    EXPECT_EQ(rig.log->calls, (Calls{"Start", "Mid", "End"}));
    EXPECT_FLOAT_EQ(rig.Time(), 3.0f) << "the normalised time keeps growing";
}

TEST(AnimatorEvents, LongStepsStillFireEveryPass) {
    Rig rig(OneClip(Clip("step", 0.1f, true, {Event(0.05f, "Step")})));
    // Passes start at 0, 0.1, 0.2 and 0.3, so the event falls at 0.05, 0.15, 0.25 and 0.35. An
    // update of 0.32 s covers the first three. The animator is called directly, without a world
    // step.
    rig.animator->Update(0.32f);
    EXPECT_EQ(rig.log->calls.size(), 3u);
    rig.animator->Update(0.0f);
    EXPECT_EQ(rig.log->calls.size(), 3u) << "no time, no events";
}

TEST(AnimatorEvents, ArgumentsOfEachKind) {
    auto clip = Clip("shoot", 1, false);
    AnimationEvent shoot = Event(0.1f, "Shoot", AnimationEventArgument::Int);
    shoot.intParameter = 2;
    AnimationEvent alpha = Event(0.2f, "Alpha", AnimationEventArgument::Float);
    alpha.floatParameter = 0.5f;
    AnimationEvent step = Event(0.3f, "FootStep", AnimationEventArgument::String);
    step.stringParameter = "L_zombie";
    AnimationEvent whole = Event(0.4f, "FootStep", AnimationEventArgument::Event);
    whole.stringParameter = "R";
    AnimationEvent bare = Event(0.5f, "OnEndIdle");
    bare.intParameter = 9;  // ignored: the argument is None
    // Items of a braced list are const, so each is copied into `e`, and that copy can then be
    // moved into the clip.
    for (AnimationEvent e : {shoot, alpha, step, whole, bare}) {
        clip->AddEvent(std::move(e));
    }
    Rig rig(OneClip(clip));
    // Three steps reach 0.75 s, past the last event at 0.5 s and short of the clip's end.
    rig.world.RunFrames(3, 0.25f);
    EXPECT_EQ(rig.log->calls, (Calls{"Shoot(2)", "Alpha(f0.50)", "FootStep('L_zombie')",
                                     "FootStep(event)", "OnEndIdle"}));
    // Only the event with the Event argument is stored whole. The others hand over a single value
    // or none, so there is one entry.
    ASSERT_EQ(rig.log->events.size(), 1u);
    const AnimationEvent& e = rig.log->events[0];
    EXPECT_EQ(e.stringParameter, "R");
    EXPECT_EQ(e.animatorClipInfo.clip, clip) << "the event names the clip that raised it";
    EXPECT_FLOAT_EQ(e.animatorClipInfo.weight, 1.0f);
}

TEST(AnimatorEvents, DestinationOfACrossFadeFiresItsStartEvent) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Go", PT::Trigger)};
    d.clips = {Clip("a", 1, true, {Event(0.75f, "A")}), Clip("b", 1, true, {Event(0, "B")})};
    d.layers = {
        Layer("Base", {State("A", "a", {To("B", {When("Go", Mode::If)}, 0.5f)}), State("B", "b")})};
    Rig rig(std::move(d));
    // Half a second leaves clip a short of its event at 0.75 s. The first frame after the trigger
    // both reaches that event and starts B at time 0, so the two fall in one frame and their order
    // can be checked.
    rig.world.RunFrames(2, 0.25f);
    rig.animator->SetTrigger("Go");
    rig.world.RunFrames(2, 0.25f);
    EXPECT_EQ(rig.log->calls, (Calls{"A", "B"}))
        << "both states play during the cross-fade, the one being left first";
}

// Logs the frame phases around the animator.
class PhaseProbe final : public Behaviour {
public:
    // Both pointers are filled in by the test after the component is added and must be set before
    // the first step, as the hooks use them without a check.
    EventLog* log = nullptr;
    Animator* animator = nullptr;
    bool trigger = false;

protected:
    void Update() override {
        log->calls.push_back("Update");
        // Cleared after use, so the trigger is set in a single Update and not again on later
        // frames.
        if (trigger) {
            animator->SetTrigger("Go");
            trigger = false;
        }
    }
    void LateUpdate() override {
        // Logs the state's name too, so the test can tell whether a transition has already
        // happened by this phase.
        log->calls.push_back("LateUpdate:" + animator->GetCurrentAnimatorStateInfo(0).Name());
    }
};

TEST(AnimatorEvents, AnimatorRunsAfterUpdateAndBeforeLateUpdate) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Go", PT::Trigger)};
    d.clips = {Clip("a", 1, true), Clip("b", 1, true, {Event(0, "Entered")})};
    d.layers = {
        Layer("Base", {State("A", "a", {To("B", {When("Go", Mode::If)})}), State("B", "b")})};
    Rig rig(std::move(d));
    auto& probe = rig.object->AddComponent<PhaseProbe>();
    probe.log = rig.log;
    probe.animator = rig.animator;
    probe.trigger = true;
    // One step is enough. The trigger set in Update is used by the animator in the same frame, the
    // transition has no fade, and LateUpdate already sees B.
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.log->calls, (Calls{"Update", "Entered", "LateUpdate:B"}));
}

// Throws from one event; hides its object or removes the animator from others.
class Troublemaker final : public Behaviour {
public:
    std::vector<std::string> calls;

    bool ReceiveMessage(std::string_view name, const MessageArg&) override {
        // Recorded before any trouble starts, so the list shows each event that arrived, including
        // the one that throws.
        calls.emplace_back(name);
        if (name == "Throw") {
            throw std::runtime_error("bad receiver");
        }
        if (name == "Hide") {
            GetGameObject().SetActive(false);
        }
        if (name == "Remove") {
            // Destroys the animator while it is still delivering its events, which means the
            // delivery must not touch it after this call returns.
            GetGameObject().GetWorld().DestroyImmediate(GetComponent<Animator>());
        }
        return true;
    }
};

// Joins a world, a Troublemaker and an animator whose only clip carries the given events. The
// pointers refer to objects in `world`, so they are valid only as long as the rig itself.
struct TroubleRig {
    explicit TroubleRig(std::vector<AnimationEvent> events) {
        AnimatorService::Of(world);
        object = &world.CreateGameObject("Rig");
        receiver = &object->AddComponent<Troublemaker>();
        object->AddComponent<Animator>().SetController(
            AnimatorController::Create(OneClip(Clip("c", 1, false, std::move(events)))));
    }
    World world;
    GameObject* object = nullptr;
    Troublemaker* receiver = nullptr;
};

TEST(AnimatorEvents, AThrowingReceiverIsLoggedAndTheOthersStillGo) {
    LogCapture capture;
    TroubleRig rig({Event(0.1f, "Throw"), Event(0.2f, "Next")});
    rig.world.Step(0.25f);
    EXPECT_EQ(rig.receiver->calls, (std::vector<std::string>{"Throw", "Next"}));
    // The log must hold both the exception's text and the event's function name, so that the
    // failing receiver can be found.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad receiver"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Throw"));
}

TEST(AnimatorEvents, ReceiversThatStopTheAnimatorStopItsEvents) {
    {
        LogCapture capture;
        TroubleRig rig({Event(0.1f, "Hide"), Event(0.2f, "After")});
        // This step covers both 0.1 s and 0.2 s, so 'After' is due in the same update that hides
        // the object and must still be withheld.
        rig.world.Step(0.25f);
        EXPECT_EQ(rig.receiver->calls, (std::vector<std::string>{"Hide"}));
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << "no 'no receiver' for a hidden object";
    }
    TroubleRig rig({Event(0.1f, "Remove"), Event(0.2f, "After")});
    rig.world.Step(0.25f);
    // A second step shows that the removed animator leaves nothing behind that would fire later.
    rig.world.Step(0.25f);
    EXPECT_EQ(rig.receiver->calls, (std::vector<std::string>{"Remove"}));
    EXPECT_EQ(rig.object->GetComponent<Animator>(), nullptr);
}

TEST(AnimatorEvents, NoReceiverIsAnErrorNamingTheFunction) {
    LogCapture capture;
    World world;
    AnimatorService::Of(world);
    GameObject& object = world.CreateGameObject("Turret");
    object.AddComponent<Animator>().SetController(
        AnimatorController::Create(OneClip(Clip("fire", 1, true, {Event(0, "Shoot")}))));
    // The event lies at time 0, so the first step raises it. The error must name the object as
    // well as the function.
    world.Step(0.1f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Shoot"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Turret"));
}

// An event that needs no receiver goes unanswered quietly, and still reaches
// a receiver when there is one; read from a clip file as well.
TEST(AnimatorEvents, EventsThatNeedNoReceiver) {
    AnimationEvent step = Event(0, "FootStep");
    step.messageOptions = SendMessageOptions::DontRequireReceiver;
    {
        LogCapture capture;
        World world;
        AnimatorService::Of(world);
        GameObject& object = world.CreateGameObject("Civilian");
        object.AddComponent<Animator>().SetController(
            AnimatorController::Create(OneClip(Clip("walk", 1, true, {step}))));
        // Without a receiver, 1.25 s passes the clip's start at 0 and at 1 s, so the event goes
        // unanswered twice without an error.
        world.RunFrames(5, 0.25f);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    }
    Rig rig(OneClip(Clip("walk", 1, true, {step})));
    rig.world.RunFrames(5, 0.25f);
    EXPECT_EQ(rig.log->calls, (Calls{"FootStep", "FootStep"}));

    LogCapture capture;
    AnimationClip read;
    // The second event leaves out messageOptions, which checks that a receiver is required unless
    // the file says otherwise.
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"length": 1, "events": [
        {"time": 0.5, "functionName": "FootStep", "messageOptions": "DontRequireReceiver"},
        {"time": 0.6, "functionName": "OnEndIdle"}]})",
                                               read, "walk.json"));
    ASSERT_EQ(read.Events().size(), 2u);
    EXPECT_EQ(read.Events()[0].messageOptions, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(read.Events()[1].messageOptions, SendMessageOptions::RequireReceiver);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
}

TEST(AnimatorEvents, DisabledAnimatorHoldsItsStateAndResumes) {
    Rig rig(OneClip(StartMiddleEnd(true)));
    rig.world.Step(0.25f);
    rig.animator->SetEnabled(false);
    // One second passes while disabled. If it were caught up on later, the time after the next
    // step would be 1.5 and not 0.5.
    rig.world.RunFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(rig.Time(), 0.25f);
    rig.animator->SetEnabled(true);
    rig.world.Step(0.25f);
    EXPECT_FLOAT_EQ(rig.Time(), 0.5f);
    // 'Start' appears once, so enabling the animator again continues the state instead of entering
    // it anew.
    EXPECT_EQ(rig.log->calls, (Calls{"Start", "Mid"}));
}

}  // namespace
}  // namespace engine
