/*
 * Checks how a blend tree's parameters become child weights, first by calling BlendTreeWeights
 * directly, then by playing trees through an animator. The direct tests compare whole weight lists
 * at sample points. The played tests move a controller definition into a Rig, set parameters, step
 * the world, and read back state info, clip infos and the log of fired events. The last test only
 * creates the controller, then looks at which children survived and what was logged.
 */
#include "engine/animation/BlendTreeWeights.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/LogCapture.h"
#include "tests/engine/animation/AnimatorTestSupport.h"

namespace engine {
namespace {

using namespace animtest;

// An empty clip name makes a child that plays a nested tree, which the caller pushes into its
// blendTree. The 2D test gives every child threshold 0, so only the positions tell them apart.
ChildMotion At(std::string clip, float threshold, Vector2 position = {}) {
    ChildMotion c;
    c.clip = std::move(clip);
    c.threshold = threshold;
    c.position = position;
    return c;
}

struct Sample {
    float x;
    float y;
    std::vector<float> weights;
};

void ExpectWeights(const BlendTree& tree, const std::vector<Sample>& samples) {
    // Reused for each sample, so leftovers from the previous call would show as a wrong size or
    // weight. A size mismatch leaves this helper before the loop can index past the shorter list.
    std::vector<float> w;
    for (const Sample& s : samples) {
        BlendTreeWeights(tree, s.x, s.y, w);
        ASSERT_EQ(w.size(), s.weights.size());
        for (std::size_t i = 0; i < w.size(); ++i) {
            EXPECT_NEAR(w[i], s.weights[i], 1e-5f)
                << "at (" << s.x << ", " << s.y << ") child " << i;
        }
    }
}

TEST(BlendTree, Simple1DAtSamplePoints) {
    BlendTree tree;
    // The thresholds are unevenly spaced on purpose of the check at 2: halfway from 1 to 3, walk
    // and run each get (2 - 1) / (3 - 1) = 0.5. Outside the range, at -1 and 7, the nearest end
    // child takes all the weight.
    tree.children = {At("idle", 0), At("walk", 1), At("run", 3)};
    ExpectWeights(tree, {{-1, 0, {1, 0, 0}},
                         {0, 0, {1, 0, 0}},
                         {0.25f, 0, {0.75f, 0.25f, 0}},
                         {1, 0, {0, 1, 0}},
                         {2, 0, {0, 0.5f, 0.5f}},
                         {3, 0, {0, 0, 1}},
                         {7, 0, {0, 0, 1}}});
}

TEST(BlendTree, FreeformCartesian2DAtSamplePoints) {
    BlendTree tree;
    tree.type = BlendTreeType::FreeformCartesian2D;
    tree.children = {At("idle", 0, {0, 0}), At("right", 0, {1, 0}), At("forward", 0, {0, 1}),
                     At("left", 0, {-1, 0}), At("back", 0, {0, -1})};
    // The point (0.5, 0.5) is equally far from idle, right and forward, so these three share the
    // weight and the two children behind it get none.
    const float third = 1.0f / 3.0f;
    ExpectWeights(tree, {{0, 0, {1, 0, 0, 0, 0}},
                         {1, 0, {0, 1, 0, 0, 0}},
                         {0.5f, 0, {0.5f, 0.5f, 0, 0, 0}},
                         {0.5f, 0.5f, {third, third, third, 0, 0}},
                         {0, -2, {0, 0, 0, 0, 1}}});
}

TEST(BlendTree, StateLengthAndClipWeightsFollowTheParameter) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Speed", PT::Float)};
    d.clips = {Clip("idle", 1, true), Clip("walk", 2, true), Clip("run", 4, true)};
    AnimatorState move = State("Move", "");
    BlendTree tree;
    tree.blendParameter = "Speed";
    tree.children = {At("run", 3), At("idle", 0), At("walk", 1)};  // sorted when resolved
    move.blendTree = tree;
    d.layers = {Layer("Base", {move})};
    Rig rig(std::move(d));
    rig.animator->SetFloat("Speed", 2);
    rig.world.Step(0.3f);
    const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.Length(), 3.0f);  // half of walk (2 s) and half of run (4 s)
    // 0.3 s of a 3 s state is 0.1: time advances by the blended length, not by that of a single
    // clip.
    EXPECT_FLOAT_EQ(info.NormalizedTime(), 0.1f);
    EXPECT_TRUE(info.Loop()) << "from the first child's clip";
    // A child without weight stays in the list, and the order is by threshold, so idle comes first
    // although it was given second.
    const auto clips = rig.animator->GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0].clip->Name(), "idle");
    EXPECT_FLOAT_EQ(clips[0].weight, 0.0f);
    EXPECT_FLOAT_EQ(clips[1].weight, 0.5f);
    EXPECT_FLOAT_EQ(clips[2].weight, 0.5f);
}

TEST(BlendTree, OnlyChildrenWithWeightFireEvents) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Speed", PT::Float)};
    d.clips = {Clip("idle", 1, true, {Event(0.1f, "IdleStep")}),
               Clip("walk", 1, true, {Event(0.1f, "WalkStep", AnimationEventArgument::Event)})};
    AnimatorState move = State("Move", "");
    BlendTree tree;
    tree.blendParameter = "Speed";
    tree.children = {At("idle", 0), At("walk", 1)};
    move.blendTree = tree;
    d.layers = {Layer("Base", {move})};
    Rig rig(std::move(d));
    rig.animator->SetFloat("Speed", 1);
    // One step from 0 to 0.25 s passes the 0.1 mark of both clips. At Speed 1 idle weighs 0, so
    // its event has to stay silent.
    rig.world.Step(0.25f);
    EXPECT_EQ(rig.log->calls, (std::vector<std::string>{"WalkStep(event)"}));
    ASSERT_EQ(rig.log->events.size(), 1u);
    EXPECT_EQ(rig.log->events[0].animatorClipInfo.clip->Name(), "walk");
    EXPECT_FLOAT_EQ(rig.log->events[0].animatorClipInfo.weight, 1.0f);
}

// "Aim" mixes a relaxed and an aimed 1D locomotion tree: each clip weighs its
// tree's share times its own weight within the tree, and so do its events.
TEST(BlendTree, NestedTreesShareTheirChildsWeight) {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Speed", PT::Float), Param("Aim", PT::Float)};
    d.clips = {Clip("idle", 1, true), Clip("walk", 2, true, {Event(0.1f, "Step")}),
               Clip("idle_aim", 1, true), Clip("walk_aim", 4, true, {Event(0.1f, "AimStep")})};
    BlendTree relaxed;
    relaxed.blendParameter = "Speed";
    relaxed.children = {At("idle", 0), At("walk", 1)};
    // Copied for the blend parameter only; the children are replaced on the next line.
    BlendTree aimed = relaxed;
    aimed.children = {At("walk_aim", 1), At("idle_aim", 0)};  // sorted when resolved
    BlendTree top;
    top.blendParameter = "Aim";
    top.children = {At("", 0), At("", 1)};
    top.children[0].blendTree.push_back(relaxed);
    top.children[1].blendTree.push_back(aimed);
    AnimatorState move = State("Move", "");
    move.blendTree = top;
    d.layers = {Layer("Base", {move})};
    Rig rig(std::move(d));
    rig.animator->SetFloat("Speed", 0.5f);
    rig.animator->SetFloat("Aim", 0.25f);
    rig.world.Step(0.25f);

    struct Expected {
        const char* clip;
        float weight;
    };
    // Aim 0.25 gives the relaxed tree 0.75 and the aimed one 0.25, and Speed 0.5 halves each: 0.75
    // x 0.5 = 0.375 and 0.25 x 0.5 = 0.125. Leaves are listed tree by tree, sorted within their
    // own tree.
    const Expected expected[] = {
        {"idle", 0.375f}, {"walk", 0.375f}, {"idle_aim", 0.125f}, {"walk_aim", 0.125f}};
    const auto clips = rig.animator->GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 4u);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(clips[i].clip->Name(), expected[i].clip);
        EXPECT_FLOAT_EQ(clips[i].weight, expected[i].weight) << expected[i].clip;
    }
    // 0.375 x 1 + 0.375 x 2 + 0.125 x 1 + 0.125 x 4
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).Length(), 1.75f);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).Loop()) << "from the first leaf";

    rig.animator->SetFloat("Aim", 1);
    // The first step ran with weight on both trees, so its calls must not count below.
    rig.log->calls.clear();
    // At Aim 1 the state lasts 0.5 x 1 + 0.5 x 4 = 2.5 s; 16 frames make 4 s, enough to wrap and
    // meet the early event again.
    rig.world.RunFrames(16, 0.25f);  // past the start of the next pass
    for (const std::string& call : rig.log->calls) {
        EXPECT_EQ(call, "AimStep") << "the relaxed tree has no weight at Aim 1";
    }
    EXPECT_FALSE(rig.log->calls.empty());
}

TEST(BlendTree, NestedTreesWithoutClipsOrTooDeepAreDropped) {
    // Has to exist before the controller is created, since that is when the warnings are logged.
    LogCapture capture;
    AnimatorControllerDefinition d;
    d.parameters = {Param("Speed", PT::Float)};
    d.clips = {Clip("idle", 1, true)};
    // Its only child names a clip the definition lacks, which leaves the tree with nothing to
    // play.
    BlendTree leafless;
    leafless.blendParameter = "Speed";
    leafless.children = {At("missing", 0)};
    BlendTree deep;
    deep.blendParameter = "Speed";
    deep.children = {At("idle", 0)};
    // Starts at 1 because the innermost tree already counts as a level. Each pass wraps a copy of
    // the tree so far in one more.
    for (int level = 1; level < kMaxBlendTreeDepth; ++level) {
        BlendTree outer;
        outer.blendParameter = "Speed";
        outer.children = {At("", 0)};
        outer.children[0].blendTree.push_back(deep);
        deep = outer;  // kMaxBlendTreeDepth trees deep: still allowed
    }
    // One level more than allowed, even before it is nested in the top tree.
    BlendTree tooDeep;
    tooDeep.blendParameter = "Speed";
    tooDeep.children = {At("", 1)};
    tooDeep.children[0].blendTree.push_back(deep);
    BlendTree top;
    top.blendParameter = "Speed";
    top.children = {At("idle", 0), At("", 1), At("", 2)};
    top.children[1].blendTree.push_back(leafless);
    top.children[2].blendTree.push_back(tooDeep);
    AnimatorState move = State("Move", "");
    move.blendTree = top;
    AnimatorState fine = State("Fine", "");
    fine.blendTree = deep;
    d.layers = {Layer("Base", {move, fine})};
    auto controller = AnimatorController::Create(std::move(d), "nested");
    const auto& states = controller->Layers()[0].states;
    ASSERT_TRUE(states[0].blendTree.has_value());
    EXPECT_EQ(states[0].blendTree->children.size(), 1u) << "only the idle child can play";
    ASSERT_TRUE(states[1].blendTree.has_value()) << "a tree at the depth limit plays";
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'missing' does not exist"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "deeper than"));
}

}  // namespace
}  // namespace engine
