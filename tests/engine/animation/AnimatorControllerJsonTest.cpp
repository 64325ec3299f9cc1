/*
 * Checks that animator controllers and override controllers are read from JSON, both from files
 * under the test data directory and from documents built in the test. Well-formed input must load
 * without a warning and then play in a World. Faulty input must give warnings that name the
 * problem, while whatever is still usable loads; input that cannot be read at all gives null. A
 * LogCapture is created before each load whose warnings are checked, so that it sees them.
 */
#include "engine/animation/AnimatorControllerJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/animation/AnimatorService.h"
#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectBuilder.h"
#include "tests/engine/animation/AnimatorTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so the resource root is set up afresh every time
// and the tests can name assets by paths relative to the data directory.
class ControllerFiles : public ::testing::Test {
protected:
    // Gives the names in stored order, so that one comparison checks the number of states, their
    // names and their order.
    static std::vector<std::string> StateNames(const AnimatorControllerLayer& layer) {
        std::vector<std::string> names;
        for (const AnimatorState& s : layer.states) {
            names.push_back(s.name);
        }
        return names;
    }

    const test_support::ScopedResourcesRoot resources_{STEALTH_TEST_DATA_DIR "/animation"};
};

TEST_F(ControllerFiles, ControllerLoadsWithItsClipsStatesAndTransitions) {
    LogCapture capture;
    auto controller = Resources::Load<AnimatorController>("Animators/Guard");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(controller->Parameters().size(), 6u);
    // A default of -1 differs from a plain zero-initialised int, so this fails if the file's value
    // is not carried over.
    EXPECT_EQ(controller->Parameters()[2].defaultInt, -1);
    ASSERT_EQ(controller->Layers().size(), 2u);
    const AnimatorControllerLayer& base = controller->Layers()[0];
    EXPECT_EQ(StateNames(base), (std::vector<std::string>{"Move", "Shoot", "Stun", "Idle"}));
    EXPECT_FLOAT_EQ(controller->Layers()[1].defaultWeight, 0);
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(base.states[0].blendTree.has_value());
    EXPECT_EQ(base.states[0].blendTree->children.size(), 2u);
    EXPECT_TRUE(base.states[1].transitions[0].hasExitTime);
    EXPECT_FALSE(base.states[0].transitions[0].hasExitTime);
    // A clip named by resource path takes its slot under its own name.
    EXPECT_GE(controller->FindClip("Guard_Idle_Look"), 0);
    // FindClip returns an index into Clips(). A name it does not find would make this index
    // negative, so the test relies on the file defining this clip.
    const auto& walk = controller->Clips()[controller->FindClip("Walk_aim_F")];
    ASSERT_EQ(walk->Events().size(), 2u);
    EXPECT_EQ(walk->Events()[0].stringParameter, "L") << "events sorted by time";
}

TEST_F(ControllerFiles, LoadedControllerPlays) {
    World world;
    // The returned service is not needed here; the call is made for its effect on the world,
    // before the Animator is added.
    AnimatorService::Of(world);
    GameObject& guard = world.CreateGameObject("Guard");
    auto& log = guard.AddComponent<animtest::EventLog>();
    auto& animator = guard.AddComponent<Animator>();
    animator.SetController(Resources::Load<AnimatorController>("Animators/Guard"));
    animator.SetFloat("Speed", 1);
    world.Step(0.25f);
    animator.SetTrigger("Fire");
    world.RunFrames(2, 0.1f);  // 0.1 s cross-fade into Shoot, whose event is at 0.1 s
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Shoot"));
    // The log also shows how arguments arrive: the footstep passes the whole event, the shot its
    // int of 1.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"FootStep(event)", "Shoot(1)"}));
    animator.SetBool("Stunned", true);
    world.Step(0.1f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Stun"));
    // The step that takes the transition also advances the new state, so its normalised time is
    // already 0.1 and not 0.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0.1f);
}

TEST_F(ControllerFiles, OverrideControllerMapsSlotsToInlineAndResourceClips) {
    LogCapture capture;
    auto override = Resources::Load<AnimatorOverrideController>("Animators/Guard_Pistol");
    ASSERT_NE(override, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
    // Shared pointers compare by address, so this needs a second load of the same path to give the
    // same object, with the override pointing at it and not at a copy.
    EXPECT_EQ(override->Controller(), Resources::Load<AnimatorController>("Animators/Guard"));
    ASSERT_NE(override->GetOverride("Idle_aim"), nullptr);
    EXPECT_EQ(override->GetOverride("Idle_aim")->Name(), "Pistol_Idle");
    ASSERT_NE(override->GetOverride("Walk_aim_F"), nullptr);
    EXPECT_FLOAT_EQ(override->GetOverride("Walk_aim_F")->Length(), 1.6f);
    // A slot that has no replacement gives null; GetOverride does not fall back to the
    // controller's own clip.
    EXPECT_EQ(override->GetOverride("Guard_Shoot"), nullptr);
}

TEST_F(ControllerFiles, AnimatorFieldReadsFromSceneJson) {
    World world;
    AnimatorService::Of(world);
    Scene& scene = world.CreateScene("Yard");
    // The file name labels this builder's input. The tree itself comes from the inline JSON below,
    // and only the controller is fetched from the resource root.
    ObjectBuilder builder(world, scene, "Yard.scene.json");
    builder.LoadFromResources();
    GameObject* guard =
        builder.BuildObjectTree(nlohmann::json::parse(R"({"id": 1, "name": "Guard", "components": [
            {"id": 2, "type": "Animator",
             "fields": {"controller": "Animators/Guard_Pistol"}}]})"),
                                nullptr);
    // The build is finished before the results are looked at and before the world steps, so the
    // Animator already has its controller in the first frame.
    builder.Finish();
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(builder.Warnings(), 0);
    Animator* animator = guard->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsInitialized());
    world.Step(0.25f);
    const auto clips = animator->GetCurrentAnimatorClipInfo(0);
    // Two clips in one state mean that a blend tree is playing. The first carries the pistol's
    // name, which shows that replacements also reach a tree's children.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].clip->Name(), "Pistol_Idle");
}

TEST_F(ControllerFiles, FaultsAreWarningsNamingTheFileAndTheRestLoads) {
    LogCapture capture;
    auto controller = Resources::Load<AnimatorController>("Broken/Faulty");
    ASSERT_NE(controller, nullptr);
    // Each entry is a piece of text that must occur in some warning, in no particular order. The
    // failing text is printed, as the loop would otherwise not show which one is absent.
    for (const char* expected :
         {"Faulty.controller.json", "parameter 'Open' is unnamed or defined twice",
          "field 'type' expects enum", "clip length 0 is not above 0",
          "a clip without a name is ignored", "event Opened at 4 s lies outside the clip",
          "names no function", "unknown key 'colour'", "default state 'Nowhere' does not exist",
          "tests 'Level', which is no parameter of a fitting type",
          "tests 'Missing', which is no parameter of a fitting type",
          "transition to unknown state 'Ajar'", "neither conditions nor an exit time",
          "'Level' is not a float parameter", "state 'Opening' is defined twice",
          "clip 'NoSuchClip' does not exist"}) {
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, expected)) << expected;
    }
    ASSERT_EQ(controller->Layers().size(), 1u);
    const AnimatorControllerLayer& base = controller->Layers()[0];
    // The second definition of 'Opening' adds no state, so the name is listed once.
    EXPECT_EQ(StateNames(base), (std::vector<std::string>{"Closed", "Opening", "Lost"}));
    // An unknown default state falls back to the first state instead of leaving the layer without
    // one.
    EXPECT_EQ(base.defaultStateIndex, 0);
    EXPECT_EQ(base.states[0].transitions.size(), 1u);
    // An index of -1 stands for no speed parameter: 'Level' exists but is not a float, so the link
    // is dropped and the state kept.
    EXPECT_EQ(base.states[1].speedParameterIndex, -1);
    EXPECT_FLOAT_EQ(controller->Clips()[controller->FindClip("Opening")]->Events()[0].time, 1.0f);

    World world;
    AnimatorService::Of(world);
    auto& animator = world.CreateGameObject("Door").AddComponent<Animator>();
    // Loading is not enough: the remains must also run. 'Open' was reported as a bad definition,
    // yet its usable definition still drives the door out of 'Closed'.
    animator.SetController(controller);
    animator.SetBool("Open", true);
    world.Step(0.1f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Opening"));
}

TEST_F(ControllerFiles, UnreadableFilesLoadAsNothing) {
    LogCapture capture;
    EXPECT_EQ(Resources::Load<AnimatorController>("Broken/Truncated"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "is not valid JSON"));
    EXPECT_EQ(Resources::Load<AnimatorController>("Broken/Array"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Array.controller.json"));
    // For a path without a file only the null result is checked, not a warning.
    EXPECT_EQ(Resources::Load<AnimatorController>("Broken/Missing"), nullptr);
}

TEST(ControllerJson, OverrideOfAnUnknownSlotOrClipIsAWarning) {
    LogCapture capture;
    // Calls the reader directly, without Resources; the second argument is the name of the source.
    // The document names no controller, so its slot 'Idle_aim' cannot match, and 3 is not a
    // string. Both entries are reported and the override object is still returned.
    auto override = ReadAnimatorOverrideController(
        nlohmann::json::parse(R"({"clips": [{"name": "X", "length": 1}],
                                 "overrides": {"Idle_aim": "X", "Walk": 3}})"),
        "Inline.overrideController.json");
    ASSERT_NE(override, nullptr);
    EXPECT_EQ(override->Controller(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'Idle_aim' is no clip of the controller"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "field 'Walk' expects string"));
}

// A child holding a "blendTree" plays that tree; a file that nests trees
// without end is cut at the depth limit instead of being followed down.
TEST(ControllerJson, NestedBlendTreesReadToTheDepthLimit) {
    // Wraps a tree in the smallest complete controller, with one parameter, two clips and one
    // state. In nlohmann::json a braced list made up of pairs that start with a string becomes an
    // object and other lists become arrays, so the extra braces around single entries are needed
    // to get arrays.
    const auto document = [](const nlohmann::json& tree) {
        return nlohmann::json{
            {"parameters", {{{"name", "Aim"}, {"type", "Float"}}}},
            {"clips", {{{"name", "Idle"}, {"length", 1}}, {{"name", "Idle_aim"}, {"length", 2}}}},
            {"layers",
             {{{"name", "Base"}, {"states", {{{"name", "Move"}, {"blendTree", tree}}}}}}}};
    };
    {
        LogCapture capture;
        const auto nested = nlohmann::json::parse(R"({"parameter": "Aim", "children": [
            {"clip": "Idle", "threshold": 0},
            {"threshold": 1, "blendTree": {"parameter": "Aim",
                                            "children": [{"clip": "Idle_aim"}]}}]})");
        auto controller = ReadAnimatorController(document(nested), "Nested.controller.json");
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
        const BlendTree& tree = *controller->Layers()[0].states[0].blendTree;
        ASSERT_EQ(tree.children.size(), 2u);
        // A child holds its subtree in a container, empty or with one element here, unlike the
        // state, which holds its tree in an optional.
        ASSERT_EQ(tree.children[1].blendTree.size(), 1u);
        EXPECT_EQ(tree.children[1].blendTree[0].children[0].clipIndex,
                  controller->FindClip("Idle_aim"));
    }
    // The first capture ended with its block, so the warnings counted there and the ones expected
    // here stay apart.
    LogCapture capture;
    nlohmann::json deep = {{"parameter", "Aim"}, {"children", {{{"clip", "Idle"}}}}};
    // Wraps the leaf tree 64 times, which makes 65 trees in a chain. The right side is built
    // completely before it is assigned, so moving `deep` into its own replacement works.
    for (int i = 0; i < 64; ++i) {
        deep = {{"parameter", "Aim"}, {"children", {{{"blendTree", std::move(deep)}}}}};
    }
    auto controller = ReadAnimatorController(document(deep), "Deep.controller.json");
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "nest deeper than"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Deep.controller.json"));
    // Every level has a single child, so cutting the chain leaves no clip in it. The emptiness
    // carries up to the state, which keeps no tree, while the controller itself still loads.
    EXPECT_FALSE(controller->Layers()[0].states[0].blendTree.has_value())
        << "no leaf is left within the limit";
}

}  // namespace
}  // namespace engine
