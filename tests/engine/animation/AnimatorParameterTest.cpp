/*
 * Covers the values an animator holds between frames: parameters, layer weights, and what writes
 * to them. Scripts set parameters by name, states read them as conditions, speed or cycle offset,
 * and clip curves write floats back on each advance. Several cases therefore set a value, step the
 * Rig's world and read it again to see who had the last word. The rest check that bad names, types
 * or layers, or a missing controller, lead to a warning and a neutral result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "tests/engine/animation/AnimatorTestSupport.h"

namespace engine {
namespace {

using namespace animtest;

// Each default except that of the trigger differs from zero or false, so a default that was not
// applied shows up on the first read.
AnimatorControllerDefinition Parameters() {
    AnimatorControllerDefinition d;
    AnimatorControllerParameter idle = Param("CurrentIdle", PT::Int);
    idle.defaultInt = -1;
    AnimatorControllerParameter speed = Param("Speed", PT::Float);
    speed.defaultFloat = 0.5f;
    AnimatorControllerParameter open = Param("Open", PT::Bool);
    open.defaultBool = true;
    d.parameters = {idle, speed, open, Param("Fire", PT::Trigger)};
    d.clips = {Clip("a", 1, true)};
    d.layers = {Layer("Base", {State("A", "a")}), Layer("CarryBox", {State("Hold", "a")})};
    return d;
}

TEST(AnimatorParameters, DefaultsAndExactReadBack) {
    Rig rig(Parameters());
    EXPECT_EQ(rig.animator->GetInteger("CurrentIdle"), -1);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Speed"), 0.5f);
    EXPECT_TRUE(rig.animator->GetBool("Open"));
    EXPECT_FALSE(rig.animator->GetBool("Fire"));

    // EXPECT_FLOAT_EQ tolerates a few units in the last place, so this value is compared with
    // EXPECT_EQ below: the stored float must come back bit for bit.
    const float odd = 0.1f + 0.2f;  // not a round number in binary
    rig.animator->SetFloat("Speed", odd);
    rig.animator->SetInteger("CurrentIdle", 7);
    rig.animator->SetBool("Open", false);
    rig.animator->SetTrigger("Fire");
    rig.world.RunFrames(3);
    EXPECT_EQ(rig.animator->GetFloat("Speed"), odd);
    EXPECT_EQ(rig.animator->GetInteger("CurrentIdle"), 7);
    EXPECT_FALSE(rig.animator->GetBool("Open"));
    EXPECT_TRUE(rig.animator->GetBool("Fire")) << "no transition consumed it";
}

TEST(AnimatorParameters, UnknownNamesAndWrongTypesWarnOncePerName) {
    Rig rig(Parameters());
    // Starts after the Rig is built, so the exact count below covers only the writes in the loop.
    LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        rig.animator->SetFloat("Strafe", 1);
        rig.animator->SetFloat("CurrentIdle", 2);  // an int
    }
    // Six bad writes give two warnings, one for each name, so a mistake repeated every frame does
    // not flood the log.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'Strafe' does not exist"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'CurrentIdle' is an int, not a float"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Actor"));
    // The write of the wrong type is refused, not converted: the int keeps its default of -1.
    EXPECT_EQ(rig.animator->GetInteger("CurrentIdle"), -1);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Strafe"), 0.0f);
}

TEST(AnimatorParameters, WithoutControllerNothingHappens) {
    World world;
    // The service is in place before the animator is added, so the warning for a world without it
    // is not the one counted at the end.
    AnimatorService::Of(world);
    LogCapture capture;
    auto& animator = world.CreateGameObject("Empty").AddComponent<Animator>();
    EXPECT_FALSE(animator.IsInitialized());
    animator.SetTrigger("Fire");
    EXPECT_FALSE(animator.GetBool("Fire"));
    EXPECT_EQ(animator.LayerCount(), 0);
    EXPECT_FALSE(animator.IsInTransition(0));
    // Without a controller the query returns an info with an empty name, so callers need no check
    // before asking.
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).Name().empty());
    world.Step(0.1f);
    EXPECT_GE(capture.Count(LogLevel::Warning), 1u);
}

TEST(AnimatorParameters, LayersByNameAndWeights) {
    Rig rig(Parameters());
    LogCapture capture;
    EXPECT_EQ(rig.animator->LayerCount(), 2);
    EXPECT_EQ(rig.animator->GetLayerIndex("CarryBox"), 1);
    // Names are matched with their case, and -1 means not found.
    EXPECT_EQ(rig.animator->GetLayerIndex("carrybox"), -1);
    EXPECT_EQ(rig.animator->GetLayerName(1), "CarryBox");
    EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(1), 1.0f);
    rig.animator->SetLayerWeight(1, 0.25f);
    EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(1), 0.25f);
    // Weights above 1 are clamped: 3 is stored as 1.
    rig.animator->SetLayerWeight(1, 3);
    EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(1), 1.0f);
    // A layer index out of range changes nothing, warns, and reads back as weight 0.
    rig.animator->SetLayerWeight(5, 0.5f);
    EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(5), 0.0f);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no layer 5"));
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(1).IsName("Hold"));
}

TEST(AnimatorParameters, StatesAdvanceAtTheirSpeedParameter) {
    AnimatorControllerDefinition d;
    AnimatorControllerParameter mult = Param("IdleSpeedMult", PT::Float);
    mult.defaultFloat = 1;
    d.parameters = {mult, Param("IdleOffset", PT::Float)};
    d.clips = {Clip("look", 2, true, {Event(0.5f, "Look")})};
    AnimatorState look = State("LookAround", "look");
    // The state's own speed is multiplied by the parameter: 2 x 1.5 = 3.
    look.speed = 2;
    look.speedParameter = "IdleSpeedMult";
    look.cycleOffsetParameter = "IdleOffset";
    // The parameter's default of 1 is not greater than 1, so only the 1.5 set below opens this
    // transition, within the first step.
    d.layers = {Layer("Base", {State("Wait", "look",
                                     {To("LookAround", {When("IdleSpeedMult", Mode::Greater, 1)})}),
                               look})};
    Rig rig(std::move(d));
    rig.animator->SetFloat("IdleOffset", 3.3f);  // 0.3 of a pass into the clip
    rig.animator->SetFloat("IdleSpeedMult", 1.5f);
    rig.world.Step(0.25f);
    const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo(0);
    ASSERT_TRUE(info.IsName("LookAround"));
    EXPECT_FLOAT_EQ(info.Speed(), 3.0f);
    // The cycle offset shifts the position in the clip but is not part of the state's normalized
    // time, which counts from 0 on entry.
    EXPECT_FLOAT_EQ(info.NormalizedTime(), 0.375f);  // 0.25 s x 3 / 2 s
    // The clip started at 0.3 of a pass, after its event at 0.5 s (0.25).
    EXPECT_TRUE(rig.log->calls.empty()) << "an event before the entry point does not fire";
    rig.world.RunFrames(2, 0.25f);  // clip position 0.3 + 1.125 passes 1.25
    EXPECT_EQ(rig.log->calls, (std::vector<std::string>{"Look"}));
}

TEST(AnimatorParameters, ClipCurvesDriveFloatParameters) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("WeldAlpha", PT::Float), Param("Untouched", PT::Float)};
    auto weld = Clip("weld", 2, false);
    // The curve rises from 0 at 0 s to 1 at 2 s, so its value is half the clip time in seconds:
    // 0.5 s gives 0.25 and 0.75 s gives 0.375.
    weld->AddCurve("WeldAlpha", AnimationCurve::Linear(0, 0, 2, 1));
    d.clips = {weld};
    d.layers = {Layer("Base", {State("Weld", "weld")})};
    Rig rig(std::move(d));
    rig.animator->SetFloat("Untouched", 0.3f);
    rig.world.Step(0.25f);
    rig.world.Step(0.25f);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("WeldAlpha"), 0.25f);
    rig.animator->SetFloat("WeldAlpha", 0.9f);  // the curve takes over at the next advance
    rig.world.Step(0.25f);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("WeldAlpha"), 0.375f);
    // Another 2.5 s runs well past the end of the clip, which does not loop, so the curve stays at
    // its last value.
    rig.world.RunFrames(10, 0.25f);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("WeldAlpha"), 1.0f) << "held at the clip's end";
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Untouched"), 0.3f);
}

TEST(AnimatorParameters, CurvesOfALayerBlendByItsWeight) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Redress", PT::Float)};
    auto base = Clip("base", 1, true);
    // Both curves are constant, so the result depends on the layer weight alone and not on the
    // clip time.
    base->AddCurve("Redress", AnimationCurve::Linear(0, 0.2f, 1, 0.2f));
    auto over = Clip("over", 1, true);
    over->AddCurve("Redress", AnimationCurve::Linear(0, 1, 1, 1));
    d.clips = {base, over};
    d.layers = {Layer("Base", {State("A", "base")}), Layer("Top", {State("B", "over")})};
    Rig rig(std::move(d));
    rig.animator->SetLayerWeight(1, 0.5f);
    rig.world.Step(0.1f);
    // The upper layer pulls the base value towards its own by its weight: 0.2 + (1 - 0.2) x 0.5 =
    // 0.6.
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Redress"), 0.6f);
}

TEST(AnimatorParameters, RebindReturnsToTheDefaultStatesAndKeepsParameters) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Go", PT::Bool)};
    d.clips = {Clip("a", 1, true)};
    d.layers = {
        Layer("Base", {State("A", "a", {To("B", {When("Go", Mode::If)})}), State("B", "a")})};
    d.layers[0].defaultState = "A";
    Rig rig(std::move(d));
    rig.animator->SetBool("Go", true);
    rig.world.RunFrames(2, 0.25f);
    ASSERT_EQ(rig.StateName(), "B");
    rig.animator->Rebind();
    // Read without another step, because Go is still true and the next step would lead straight
    // back to B.
    EXPECT_EQ(rig.StateName(), "A");
    EXPECT_FLOAT_EQ(rig.Time(), 0.0f);
    EXPECT_TRUE(rig.animator->GetBool("Go"));
}

}  // namespace
}  // namespace engine
