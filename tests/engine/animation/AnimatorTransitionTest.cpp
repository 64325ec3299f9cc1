/*
 * Pins down when a state machine changes state and how much time the new state then gets. The
 * cases rest on one order within an update: transitions are checked first, against the time
 * reached by the previous update, and then whichever state is current advances. An exit time
 * reached in one frame is therefore acted on in the next, and a state entered without a fade
 * already plays in its first frame. Steps of 0.25 s on clips of one or two seconds keep the
 * expected times exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/animation/AnimatorTestSupport.h"

namespace engine {
namespace {

using namespace animtest;

// A and B play one-second clips; A leads to B when `condition` holds.
AnimatorControllerDefinition TwoStates(AnimatorControllerParameter parameter,
                                       AnimatorCondition condition) {
    // B has no way out, so once the transition is taken the result stays visible however many
    // frames follow.
    AnimatorControllerDefinition d;
    d.parameters = {parameter};
    d.clips = {Clip("a", 1, true), Clip("b", 1, true)};
    d.layers = {Layer("Base", {State("A", "a", {To("B", {condition})}), State("B", "b")})};
    return d;
}

// One row of the table below: a parameter of the given type is set to the value, and the
// transition either is or is not taken.
struct ConditionCase {
    const char* label;
    PT type;
    Mode mode;
    float threshold;
    float value;  // written as the parameter's type; triggers are set when non-zero
    bool taken;
};

class ConditionKinds : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionKinds, TransitionFollowsTheCondition) {
    const ConditionCase& c = GetParam();
    Rig rig(TwoStates(Param("P", c.type), When("P", c.mode, c.threshold)));
    switch (c.type) {
        case PT::Float:
            rig.animator->SetFloat("P", c.value);
            break;
        case PT::Int:
            rig.animator->SetInteger("P", static_cast<int>(c.value));
            break;
        case PT::Bool:
            rig.animator->SetBool("P", c.value != 0);
            break;
        case PT::Trigger:
            // A trigger can only be set, not given a value, so a row with 0 leaves it alone.
            if (c.value != 0) {
                rig.animator->SetTrigger("P");
            }
            break;
    }
    // A single step is enough, as the transition has neither an exit time nor a duration.
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.StateName(), c.taken ? "B" : "A") << c.label;
}

// The rows ending in "equal" sit exactly on the threshold and are not taken: Greater and Less are
// strict, so 0.5 is neither above nor below 0.5.
INSTANTIATE_TEST_SUITE_P(
    Animator, ConditionKinds,
    ::testing::Values(ConditionCase{"bool true", PT::Bool, Mode::If, 0, 1, true},
                      ConditionCase{"bool true unmet", PT::Bool, Mode::If, 0, 0, false},
                      ConditionCase{"bool false", PT::Bool, Mode::IfNot, 0, 0, true},
                      ConditionCase{"bool false unmet", PT::Bool, Mode::IfNot, 0, 1, false},
                      ConditionCase{"trigger", PT::Trigger, Mode::If, 0, 1, true},
                      ConditionCase{"trigger unset", PT::Trigger, Mode::If, 0, 0, false},
                      ConditionCase{"float greater", PT::Float, Mode::Greater, 0.5f, 0.6f, true},
                      ConditionCase{"float greater equal", PT::Float, Mode::Greater, 0.5f, 0.5f,
                                    false},
                      ConditionCase{"float less", PT::Float, Mode::Less, 0.5f, 0.4f, true},
                      ConditionCase{"float less equal", PT::Float, Mode::Less, 0.5f, 0.5f, false},
                      ConditionCase{"int equals", PT::Int, Mode::Equals, 2, 2, true},
                      ConditionCase{"int equals unmet", PT::Int, Mode::Equals, 2, 3, false},
                      ConditionCase{"int not equal", PT::Int, Mode::NotEqual, 2, 3, true},
                      ConditionCase{"int not equal unmet", PT::Int, Mode::NotEqual, 2, 2, false},
                      ConditionCase{"int greater", PT::Int, Mode::Greater, 2, 3, true},
                      ConditionCase{"int greater equal", PT::Int, Mode::Greater, 2, 2, false},
                      ConditionCase{"int less", PT::Int, Mode::Less, 2, 1, true},
                      ConditionCase{"int less equal", PT::Int, Mode::Less, 2, 2, false}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names and requires them
        // to be unique: "float less equal" becomes "float_less_equal".
        std::string name = info.param.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(AnimatorTransitions, AllConditionsMustHold) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Armed", PT::Bool), Param("Speed", PT::Float)};
    d.clips = {Clip("a", 1, true), Clip("b", 1, true)};
    d.layers = {Layer(
        "Base",
        {State("A", "a", {To("B", {When("Armed", Mode::If), When("Speed", Mode::Greater, 1)})}),
         State("B", "b")})};
    Rig rig(std::move(d));
    rig.animator->SetBool("Armed", true);
    rig.world.Step(0.1f);
    // Speed is still 0, so one of the two conditions fails and A stays, although Armed is true.
    EXPECT_EQ(rig.StateName(), "A");
    rig.animator->SetFloat("Speed", 2);
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.StateName(), "B");
}

TEST(AnimatorTransitions, TriggerStaysSetUntilConsumedOnce) {
    // A waits for its exit time before it takes the trigger; B would take it again.
    AnimatorControllerDefinition d;
    d.parameters = {Param("Go", PT::Trigger)};
    d.clips = {Clip("a", 1, true), Clip("b", 1, true)};
    d.layers = {
        Layer("Base", {State("A", "a", {AtExit("B", 0.5f, {When("Go", Mode::If)})}),
                       State("B", "b", {To("C", {When("Go", Mode::If)})}), State("C", "a")})};
    Rig rig(std::move(d));
    rig.animator->SetTrigger("Go");
    rig.world.Step(0.25f);  // A at 0.25: too early, the trigger waits
    EXPECT_EQ(rig.StateName(), "A");
    EXPECT_TRUE(rig.animator->GetBool("Go"));
    rig.world.Step(0.25f);  // A reaches 0.5 after this frame's check
    rig.world.Step(0.25f);  // taken now
    EXPECT_EQ(rig.StateName(), "B");
    // Taking the transition clears the trigger, not reading it: the check at line-up with GetBool
    // above left it set.
    EXPECT_FALSE(rig.animator->GetBool("Go"));
    // B's transition to C has no exit time, so a trigger left set would move on in the first of
    // these frames.
    rig.world.RunFrames(4, 0.25f);
    EXPECT_EQ(rig.StateName(), "B") << "a consumed trigger must not fire a second transition";

    // Set and reset before any step, the trigger is never seen by a check, so B stays.
    rig.animator->SetTrigger("Go");
    rig.animator->ResetTrigger("Go");
    rig.world.Step(0.25f);
    EXPECT_EQ(rig.StateName(), "B");
}

TEST(AnimatorTransitions, ExitTimeOfAStateThatPlaysOnce) {
    AnimatorControllerDefinition d;
    d.clips = {Clip("hit", 1, false), Clip("move", 1, true)};
    // The transition has no conditions, so reaching the exit time is all it needs.
    d.layers = {Layer("Base", {State("Hit", "hit", {AtExit("Move", 1)}), State("Move", "move")})};
    Rig rig(std::move(d));
    // Four frames of 0.25 s bring the clip to exactly 1.0, but the check of the fourth frame still
    // saw 0.75.
    rig.world.RunFrames(4, 0.25f);
    EXPECT_EQ(rig.StateName(), "Hit");
    EXPECT_FLOAT_EQ(rig.Time(), 1.0f);
    rig.world.Step(0.25f);
    EXPECT_EQ(rig.StateName(), "Move");
    EXPECT_FLOAT_EQ(rig.Time(), 0.25f) << "the new state plays in the frame it is entered";
}

TEST(AnimatorTransitions, ExitTimeBelowOneOfALoopingStateCountsInEachPass) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Go", PT::Bool)};
    d.clips = {Clip("idle", 1, true), Clip("b", 1, true)};
    d.layers = {Layer("Base", {State("Idle", "idle", {AtExit("B", 0.5f, {When("Go", Mode::If)})}),
                               State("B", "b")})};
    Rig rig(std::move(d));
    // Calls the animator directly instead of stepping the world, to choose each advance and to
    // check without advancing by passing 0.
    rig.animator->Update(0.25f);
    rig.animator->SetBool("Go", true);
    rig.animator->Update(0.1f);  // 0.25 of the pass: before the exit point
    EXPECT_EQ(rig.StateName(), "Idle");
    rig.animator->SetBool("Go", false);
    rig.animator->Update(1.0f);  // 0.35 -> 1.35: passes the exit point of pass 0
    // This check sees the crossing of 0.5 while Go is false. Its own advance, 1.35 to 1.4, crosses
    // nothing, so the missed chance is not kept for later.
    rig.animator->Update(0.05f);
    EXPECT_EQ(rig.StateName(), "Idle") << "the condition did not hold";
    // With Go true now, a rule that only asked for a time beyond 0.5 would leave at 1.4; the exit
    // points of a looping state are 0.5, 1.5, 2.5 and so on.
    rig.animator->SetBool("Go", true);
    rig.animator->Update(0.0f);  // 1.4 of time: 0.4 of pass 1, still before its exit point
    EXPECT_EQ(rig.StateName(), "Idle");
    rig.animator->Update(1.0f);  // 1.4 -> 2.4 crosses the exit point 1.5
    EXPECT_EQ(rig.StateName(), "Idle");
    rig.animator->Update(0.0f);  // checked with the crossing of the last advance
    EXPECT_EQ(rig.StateName(), "B");
}

TEST(AnimatorTransitions, AnyStateTransitionWithDurationZero) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Instant", PT::Trigger), Param("Stunned", PT::Bool)};
    d.clips = {Clip("move", 1, true), Clip("stun", 2, false, {Event(0, "OnStunStart")})};
    // Both any-state transitions lead to the same state, one by a trigger that is used up and one
    // by a bool that stays true.
    d.layers = {
        Layer("Base", {State("Move", "move"), State("Stun", "stun")},
              {To("Stun", {When("Instant", Mode::If)}), To("Stun", {When("Stunned", Mode::If)})})};
    Rig rig(std::move(d));
    rig.world.Step(0.25f);
    rig.animator->SetTrigger("Instant");
    rig.world.Step(0.25f);
    EXPECT_EQ(rig.StateName(), "Stun");
    EXPECT_FALSE(rig.animator->IsInTransition(0));
    // The new state played one frame of 0.25 s on its 2 s clip: 0.125.
    EXPECT_FLOAT_EQ(rig.Time(), 0.125f);
    // A bool held true does not re-enter the state it leads to.
    rig.animator->SetBool("Stunned", true);
    rig.world.RunFrames(3, 0.25f);
    EXPECT_EQ(rig.StateName(), "Stun");
    // Three more frames add 3 x 0.125 to 0.125, giving 0.5. A re-entry would have reset the time
    // and logged the event at 0 again.
    EXPECT_FLOAT_EQ(rig.Time(), 0.5f);
    EXPECT_EQ(rig.log->calls, (std::vector<std::string>{"OnStunStart"}));
}

TEST(AnimatorTransitions, AnyStateToSelfWhenAllowed) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Hit", PT::Trigger)};
    d.clips = {Clip("hit", 1, false)};
    AnimatorStateTransition again = To("Hit", {When("Hit", Mode::If)});
    // Without this flag an any-state transition to the current state is skipped, as the previous
    // test shows.
    again.canTransitionToSelf = true;
    d.layers = {Layer("Base", {State("Hit", "hit")}, {again})};
    Rig rig(std::move(d));
    // Plays to 0.5 first, so a re-entry (0.25 after the next frame) differs clearly from playing
    // on (0.75).
    rig.world.RunFrames(2, 0.25f);
    rig.animator->SetTrigger("Hit");
    rig.world.Step(0.25f);
    EXPECT_FLOAT_EQ(rig.Time(), 0.25f) << "re-entered at 0, then played one frame";
}

TEST(AnimatorTransitions, CrossFadePlaysBothStatesForItsDuration) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Go", PT::Trigger)};
    d.clips = {Clip("a", 1, true), Clip("b", 2, true)};
    d.layers = {
        Layer("Base", {State("A", "a", {To("B", {When("Go", Mode::If)}, 0.5f)}), State("B", "b")})};
    Rig rig(std::move(d));
    rig.animator->SetTrigger("Go");
    // The fade starts in this frame and also advances by it: 0.25 s of 0.5 s, so each state has
    // half the weight.
    rig.world.Step(0.25f);
    ASSERT_TRUE(rig.animator->IsInTransition(0));
    EXPECT_EQ(rig.StateName(), "A") << "the current state is the one being left";
    EXPECT_TRUE(rig.animator->GetNextAnimatorStateInfo(0).IsName("B"));
    const auto clips = rig.animator->GetCurrentAnimatorClipInfo(0);
    // Only the clip of the state being left is listed here, with its share of the fade; B is
    // reported as the next state.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_FLOAT_EQ(clips[0].weight, 0.5f);
    rig.world.Step(0.25f);
    EXPECT_FALSE(rig.animator->IsInTransition(0));
    EXPECT_EQ(rig.StateName(), "B");
    // B has advanced since the fade began: 2 x 0.25 s on a 2 s clip is 0.25.
    EXPECT_FLOAT_EQ(rig.Time(), 0.25f) << "B played through the whole cross-fade";
    EXPECT_FALSE(rig.animator->GetNextAnimatorStateInfo(0).IsName("B"));
}

TEST(AnimatorTransitions, FirstMatchingTransitionWinsAndAnyStateComesFirst) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Go", PT::Bool)};
    d.clips = {Clip("a", 1, true)};
    d.layers = {
        Layer("Base",
              {State("A", "a", {To("B", {When("Go", Mode::If)}), To("C", {When("Go", Mode::If)})}),
               State("B", "a"), State("C", "a"), State("D", "a")},
              {To("D", {When("Go", Mode::If)})})};
    Rig rig(std::move(d));
    // All three transitions hold at once, so the state reached shows which was checked first: D,
    // from the any-state list, ahead of A's own.
    rig.animator->SetBool("Go", true);
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.StateName(), "D");
}

}  // namespace
}  // namespace engine
