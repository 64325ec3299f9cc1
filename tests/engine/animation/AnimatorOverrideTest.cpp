/*
 * Checks that clips can be replaced by name under a running animator. An override controller wraps
 * an ordinary controller and maps its clip names to other clips, while states and parameters still
 * come from the wrapped one. Human() supplies the shared definition. The cases that play put it in
 * a Rig, swap controllers between steps and read the animator back; the others query the override
 * controller directly, without a world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimatorOverrideController.h"
#include "engine/core/LogCapture.h"
#include "tests/engine/animation/AnimatorTestSupport.h"

namespace engine {
namespace {

using namespace animtest;
using Calls = std::vector<std::string>;

// A base layer playing the slot "Idle_aim" and a second layer "CarryBox".
AnimatorControllerDefinition Human() {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Aim", PT::Float), Param("Stunned", PT::Bool)};
    d.clips = {Clip("Idle_aim", 1, true, {Event(0.5f, "Original")}), Clip("Interact", 1, false),
               Clip("Carry", 1, true)};
    d.layers = {Layer("Base", {State("Move", "Idle_aim"), State("Interact", "Interact")}),
                Layer("CarryBox", {State("Hold", "Carry")})};
    // With a default of 0, the 0.5 set in the swap test can only survive if the weight is carried
    // over, and a fresh start is visible as 0.
    d.layers[1].defaultWeight = 0;
    return d;
}

TEST(AnimatorOverride, SwapMidStateKeepsStateTimeParametersAndWeights) {
    Rig rig(Human());
    // 0.25 s of the 1 s clip stops short of "Original" at 0.5 s, so that event has not fired
    // before the swap.
    rig.world.Step(0.25f);
    rig.animator->SetFloat("Aim", 0.75f);
    rig.animator->SetBool("Stunned", true);
    rig.animator->SetLayerWeight(1, 0.5f);

    // The event at 1 s lies at 0.5 of this 2 s clip, exactly where the two frames below end.
    auto pistol = Clip("Pistol_Idle", 2, true, {Event(1, "Replacement")});
    auto override = std::make_shared<AnimatorOverrideController>(rig.controller);
    override->SetOverride("Idle_aim", pistol);
    rig.animator->SetController(override);

    const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Move"));
    // The normalized time is kept, not the seconds: 0.25 now means 0.5 s into the 2 s replacement.
    EXPECT_FLOAT_EQ(info.NormalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Aim"), 0.75f);
    EXPECT_TRUE(rig.animator->GetBool("Stunned"));
    EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(1), 0.5f);
    const auto clips = rig.animator->GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].clip, pistol);

    // The replacement's length and events play from here: 0.25 -> 0.5 of its 2 s.
    rig.world.RunFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(rig.Time(), 0.5f);
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).Length(), 2.0f);
    // Only the replacement's event is logged, so the event of the clip that was swapped out no
    // longer plays.
    EXPECT_EQ(rig.log->calls, (Calls{"Replacement"}));
}

TEST(AnimatorOverride, AnotherControllerStartsOver) {
    Rig rig(Human());
    rig.world.Step(0.25f);
    rig.animator->SetBool("Stunned", true);
    // The definition is the same, but this is a separate controller object. Equal content does not
    // carry the state over; parameters, time and weights return to their defaults.
    rig.animator->SetController(AnimatorController::Create(Human(), "other"));
    EXPECT_FALSE(rig.animator->GetBool("Stunned"));
    EXPECT_FLOAT_EQ(rig.Time(), 0.0f);
    EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(1), 0.0f);
}

TEST(AnimatorOverride, NewOverridesCopyTheEarlierOnes) {
    // A weapon set first, then an interaction clip on a fresh copy.
    auto base = AnimatorController::Create(Human(), "human");
    auto weapon = std::make_shared<AnimatorOverrideController>(base);
    auto rifle = Clip("Rifle_Idle", 1, true);
    weapon->SetOverride("Idle_aim", rifle);

    // The copy wraps the underlying controller rather than the earlier override controller, so it
    // does not depend on that one's later changes.
    auto next = std::make_shared<AnimatorOverrideController>(weapon->Controller());
    next->ApplyOverrides(weapon->GetOverrides());
    auto open = Clip("Open_Door", 3, false);
    next->SetOverride("Interact", open);

    EXPECT_EQ(next->GetOverride("Idle_aim"), rifle);
    EXPECT_EQ(next->GetOverride("Interact"), open);
    EXPECT_EQ(weapon->GetOverride("Interact"), nullptr) << "the earlier one is unchanged";
    // Clips come back in the order of the definition's slots, with replacements in place:
    // Idle_aim, Interact, then Carry, which has no override.
    const auto played = next->AnimationClips();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], rifle);
    EXPECT_EQ(played[1], open);
    EXPECT_EQ(played[2]->Name(), "Carry");

    next->SetOverride("Idle_aim", nullptr);
    EXPECT_EQ(next->ClipAt(0)->Name(), "Idle_aim") << "null restores the original";
}

TEST(AnimatorOverride, UnknownSlotIsAWarning) {
    LogCapture capture;
    auto override =
        std::make_shared<AnimatorOverrideController>(AnimatorController::Create(Human(), "human"));
    override->SetName("Guard_overrides");
    override->SetOverride("Run_strafe_aim_R", Clip("x", 1, true));
    // The unknown name is dropped instead of being stored for later. The warning gives both the
    // slot and the override controller's name.
    EXPECT_TRUE(override->GetOverrides().empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Run_strafe_aim_R"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Guard_overrides"));
}

TEST(AnimatorOverride, ChangingTheOverridesControllerRebindsThePlayingAnimator) {
    Rig rig(Human());
    auto override = std::make_shared<AnimatorOverrideController>(rig.controller);
    rig.animator->SetController(override);
    rig.world.Step(0.25f);
    rig.animator->SetBool("Stunned", true);
    AnimatorControllerDefinition other;
    other.parameters = {Param("Visible", PT::Bool)};
    // The slot name exists in both controllers, so a matching clip name alone must not preserve
    // the old state.
    other.clips = {Clip("Idle_aim", 1, true)};
    other.layers = {Layer("UI", {State("Hidden", "Idle_aim")})};
    override->SetController(AnimatorController::Create(std::move(other), "other"));
    rig.world.Step(0.25f);
    EXPECT_EQ(rig.StateName(), "Hidden");
    EXPECT_EQ(rig.animator->ParameterCount(), 1);
    // One step of 0.25 s on a 1 s clip gives 0.25, so the new state began at 0; carrying the old
    // time over would give 0.5.
    EXPECT_FLOAT_EQ(rig.Time(), 0.25f);
}

}  // namespace
}  // namespace engine
