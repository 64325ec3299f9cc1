#include "engine/animation/BlendTreeWeights.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/animation/AnimatorTestSupport.h"

namespace engine {
namespace {

using namespace animtest;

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
    EXPECT_FLOAT_EQ(info.NormalizedTime(), 0.1f);
    EXPECT_TRUE(info.Loop()) << "from the first child's clip";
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
    rig.world.Step(0.25f);
    EXPECT_EQ(rig.log->calls, (std::vector<std::string>{"WalkStep(event)"}));
    ASSERT_EQ(rig.log->events.size(), 1u);
    EXPECT_EQ(rig.log->events[0].animatorClipInfo.clip->Name(), "walk");
    EXPECT_FLOAT_EQ(rig.log->events[0].animatorClipInfo.weight, 1.0f);
}

}  // namespace
}  // namespace engine
