/*
 * Drives a widget animator through a small state graph and checks state switches, tween values,
 * clock choice and warnings. Each test gets a fresh world holding a Marker widget with a canvas
 * group and an Icon child. The tests set parameters on the animator, step the world by frames of
 * 1/30 s, then read back the current state, its normalised time, or the alpha and scale that the
 * tweens wrote. Parameter changes show in the state only after a frame, so nearly every check
 * follows one.
 */
#include "engine/ui/WidgetAnimator.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/LogCapture.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// "Hidden" <-> "Visible" by the bool "Visible"; "Hide" trigger from any
// state to "Hidden"; "Pulse" loops and returns to "Hidden" after 2 plays.
std::shared_ptr<WidgetAnimatorController> MarkerController() {
    auto c = std::make_shared<WidgetAnimatorController>();
    c->Parameters = {{"Visible", WidgetParameterType::Bool, 0},
                     {"Hide", WidgetParameterType::Trigger, 0},
                     {"Level", WidgetParameterType::Int, 0},
                     {"Speed", WidgetParameterType::Float, 1}};
    // The empty path targets the animator's own object, whose canvas group takes the alpha; "Icon"
    // in the scale tween names a child.
    WidgetTween fadeIn{"",   WidgetTweenProperty::Alpha, {0, 0, 0, 0}, {1, 0, 0, 0}, 0,
                       0.5f, WidgetEase::Linear};
    WidgetTween fadeOut{"",    WidgetTweenProperty::Alpha, {1, 0, 0, 0}, {0, 0, 0, 0}, 0,
                        0.25f, WidgetEase::Linear};
    // With a duration of 0 the tween spans the whole state, so in the 1 s Pulse state it is half
    // way at 0.5 s.
    WidgetTween grow{"Icon", WidgetTweenProperty::Scale, {1, 1, 1, 0}, {2, 2, 2, 0}, 0,
                     0,      WidgetEase::SmoothStep};
    c->States = {{"Hidden", 0.25f, 1, false, {fadeOut}},
                 {"Visible", 0.5f, 1, false, {fadeIn}},
                 {"Pulse", 1.0f, 1, true, {grow}}};
    // The last value is the exit time in plays of the source state, and -1 lets the transition
    // fire at any time. Visible to Pulse needs both Level above 2 and one full play; Pulse to
    // Hidden has no condition and waits only for its second play to end.
    c->Transitions = {
        {"Hidden", "Visible", {{"Visible", WidgetConditionMode::If, 0}}, -1},
        {"Visible", "Hidden", {{"Visible", WidgetConditionMode::IfNot, 0}}, -1},
        {"Any", "Hidden", {{"Hide", WidgetConditionMode::If, 0}}, -1},
        {"Visible", "Pulse", {{"Level", WidgetConditionMode::Greater, 2}}, 1.0f},
        {"Pulse", "Hidden", {}, 2.0f},
    };
    return c;
}

class WidgetAnimatorTest : public test::UiTest {
protected:
    void SetUp() override {
        // Must run first: Widget parents to the canvas, which is null until the base has set it.
        UiTest::SetUp();
        RectTransform& rect = Widget("Marker", 0, 0, 50, 50);
        group = &rect.GetGameObject().AddComponent<CanvasGroup>();
        Widget("Icon", 0, 0, 10, 10, &rect.GetGameObject());
        GameObject& marker = rect.GetGameObject();
        // The object stays inactive until the controller is assigned, so that activation finds it
        // and can apply the default state before any frame runs.
        marker.SetActive(false);
        animator = &marker.AddComponent<WidgetAnimator>();
        animator->Controller = MarkerController();
        marker.SetActive(true);
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    CanvasGroup* group = nullptr;
    WidgetAnimator* animator = nullptr;
};

TEST_F(WidgetAnimatorTest, ABoolSwitchesStatesAndTheTweensFollowTheStatesTime) {
    EXPECT_EQ(State(), "Hidden");
    EXPECT_FLOAT_EQ(group->Alpha, 1.0f) << "the default state's tweens apply at once";
    // This is twice the length of Hidden, which doesn't loop: the alpha holds its end value while
    // normalised time may pass 1.
    Frames(15);  // 0.5 s
    EXPECT_FLOAT_EQ(group->Alpha, 0.0f);
    EXPECT_GE(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);

    animator->SetBool("Visible", true);
    EXPECT_TRUE(animator->GetBool("Visible"));
    // The frame that takes a transition leaves the new state at time 0; its time advances from the
    // next frame on.
    Frame();
    const WidgetStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Visible"));
    EXPECT_EQ(info.length, 0.5f);
    EXPECT_EQ(info.normalizedTime, 0.0f);
    Frames(6);  // 0.2 s of 0.5
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    EXPECT_NEAR(group->Alpha, 0.4f, 1e-4f);
    // Visible is only 0.4 played here, so this also shows that a transition without exit time
    // doesn't wait for the end.
    animator->SetBool("Visible", false);
    Frame();
    EXPECT_EQ(State(), "Hidden");
}

TEST_F(WidgetAnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    animator->SetBool("Visible", true);
    Frame();
    animator->SetTrigger("Hide");
    Frame();
    EXPECT_EQ(State(), "Hidden");
    // "Visible" is still set, so it shows again; the trigger is gone.
    Frame();
    EXPECT_EQ(State(), "Visible");
    // A trigger still set would send the state back to Hidden in this frame.
    Frame();
    EXPECT_EQ(State(), "Visible");
    animator->SetTrigger("Hide");
    animator->ResetTrigger("Hide");
    Frame();
    EXPECT_EQ(State(), "Visible");
}

TEST_F(WidgetAnimatorTest, ExitTimesLoopsAndNumericConditions) {
    animator->SetBool("Visible", true);
    animator->SetInteger("Level", 3);
    EXPECT_EQ(animator->GetInteger("Level"), 3);
    Frame();
    EXPECT_EQ(State(), "Visible");
    Frames(14);  // 0.4667 s: before its end
    EXPECT_EQ(State(), "Visible");
    // The exit time is reached and the transition taken within the same frame.
    Frame();  // 0.5 s: normalised time 1
    EXPECT_EQ(State(), "Pulse");
    Frames(15);  // half a loop: scale half way (smooth step at 0.5)
    const Vector3 scale = world.Find("Icon")->GetTransform().LocalScale();
    EXPECT_NEAR(scale.x, 1.5f, 1e-3f);
    // With the 15 frames before, Pulse has run 60 frames, or 2 s, and normalised time reaches the
    // exit time of 2. Visible is still set, so the check must come before another frame.
    Frames(45);  // 2 s: two plays done
    EXPECT_EQ(State(), "Hidden");
}

TEST_F(WidgetAnimatorTest, UnscaledTimeRunsWhileTheGameIsPaused) {
    world.GetClock().SetTimeScale(0);
    animator->SetBool("Visible", true);
    // Transitions are still evaluated at time scale 0; only the state's time stands still.
    Frames(4);
    EXPECT_EQ(State(), "Visible");
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    animator->UpdateMode = WidgetAnimator::AnimatorUpdateMode::UnscaledTime;
    // Three frames are 0.1 s of real step, a fifth of the 0.5 s state.
    Frames(3);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
}

TEST_F(WidgetAnimatorTest, UnknownNamesWarnOnceAndChangeNothing) {
    LogCapture capture;
    animator->SetBool("Nope", true);
    animator->SetBool("Nope", true);
    EXPECT_FALSE(animator->GetBool("Nope"));
    animator->SetFloat("Visible", 1);  // wrong type
    animator->Play("Nowhere");
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(3).name, "");
    EXPECT_EQ(State(), "Hidden");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no parameter \"Nope\""));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no state \"Nowhere\""));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "only layer 0"));
    // One each for the unknown parameter, however often it is used, the wrong type, the unknown
    // state and the layer.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 4u);
    // Play switches at once, without a frame.
    animator->Play("Pulse");
    EXPECT_EQ(State(), "Pulse");
}

}  // namespace
}  // namespace engine
