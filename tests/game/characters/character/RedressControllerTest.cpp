// The animator's "Redress" value in a character's materials: private copies
// made for the listed renderers, the value copied into their "_Redress"
// every frame, and lists with gaps or a model without an animator.

#include "game/characters/character/RedressController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ObjectBuilder.h"

namespace Ostrel::Character {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Material;
using engine::MeshRenderer;

// A guard's model authored as a level designer would: the controller and
// the animator on "Model", its body, head and an unlisted backpack below it
// sharing one material (the backpack shares the body's).
class RedressControllerTest : public ::testing::Test {
protected:
    // Builds the model with `fields` for the controller; `withAnimator`
    // puts an animator with the "Redress" parameter beside it.
    void Build(const char* fields, bool withAnimator = true) {
        // A failed assertion in here returns from Build but not from the test that called it,
        // which is why each test checks controller for null afterwards.
        engine::Scene& scene = world.CreateScene("Level_01");
        // The ids are what the tests' "ref" entries point at: 4 is the body's renderer, 6 the
        // head's, 8 the backpack's and 10 the hands'. The order of the children fixes the Child
        // indices used below.
        nlohmann::json authored = nlohmann::json::parse(R"({"id": 1, "name": "Model",
            "components": [{"id": 2, "type": "Animator"}],
            "children": [
                {"id": 3, "name": "Body", "components": [{"id": 4, "type": "MeshRenderer"}]},
                {"id": 5, "name": "Head", "components": [{"id": 6, "type": "MeshRenderer"}]},
                {"id": 7, "name": "Backpack", "components": [{"id": 8, "type": "MeshRenderer"}]},
                {"id": 9, "name": "Hands", "components": [{"id": 10, "type": "MeshRenderer"}]}]})");
        // Empties the whole component list, which holds nothing but the animator at this point;
        // the controller is added afterwards in both variants.
        if (!withAnimator) {
            authored["components"] = nlohmann::json::array();
        }
        // The braces of key and value pairs become a JSON object. The fields arrive as text and
        // are parsed here, so malformed text from a test throws.
        authored["components"].push_back({{"id", 11},
                                          {"type", "Ostrel.Character.RedressController"},
                                          {"fields", nlohmann::json::parse(fields)}});
        engine::ObjectBuilder builder(world, scene, "guard.json");
        model = builder.BuildObjectTree(authored, nullptr);
        ASSERT_NE(model, nullptr);
        // The components can be fetched before Finish, which leaves room to hand out the materials
        // before the controller makes its copies.
        body = model->Child(0).GetComponent<MeshRenderer>();
        head = model->Child(1).GetComponent<MeshRenderer>();
        backpack = model->Child(2).GetComponent<MeshRenderer>();
        hands = model->Child(3).GetComponent<MeshRenderer>();
        // Materials are in place before the model wakes, as loaded ones are;
        // the hands have none.
        body->SetSharedMaterial(skin);
        // Sharing the body's material lets a test tell whether copying for the body also changed a
        // renderer that is not in the list.
        backpack->SetSharedMaterial(skin);
        head->SetSharedMaterial(face);
        builder.Finish();
        // Read after Finish so that warnings raised while finishing are counted too.
        warnings = builder.Warnings();
        controller = model->GetComponent<RedressController>();
        // The parameter is defined only after Finish, so the model is already complete when
        // "Redress" appears. Tests therefore set the value after Build; without an animator the
        // pointer stays null and must not be used.
        if (withAnimator) {
            animator = model->GetComponent<engine::Animator>();
            animator->SetController(engine::ReadAnimatorController(nlohmann::json::parse(R"({
                    "parameters": [{"name": "Redress", "type": "Float"}],
                    "clips": [{"name": "Idle", "length": 1, "loop": true}],
                    "layers": [{"name": "Base", "defaultState": "Idle",
                                "states": [{"name": "Idle", "clip": "Idle"}]}]})"),
                                                                   "Guard.controller.json"));
        }
    }

    engine::World world;
    // The fixture keeps its own hold on both originals, so a test can still compare against them
    // once the renderers have moved on to copies.
    std::shared_ptr<Material> skin = std::make_shared<Material>();
    std::shared_ptr<Material> face = std::make_shared<Material>();
    engine::GameObject* model = nullptr;
    // These and the pointers below are owned by the world and stay null until Build has run.
    MeshRenderer* body = nullptr;
    MeshRenderer* head = nullptr;
    MeshRenderer* backpack = nullptr;
    MeshRenderer* hands = nullptr;
    RedressController* controller = nullptr;
    engine::Animator* animator = nullptr;
    int warnings = 0;
};

TEST_F(RedressControllerTest, EachListedRendererGetsItsOwnCopy) {
    // Must come before Build, because the copy is taken there and a value set on the original
    // later would not be in it.
    skin->SetFloat("_Glossiness", 0.3f);
    Build(R"({"RedressRenderers": [{"ref": 4}, {"ref": 6}]})");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(warnings, 0);
    const auto& copies = controller->RedressMaterials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(body->SharedMaterial(), copies[0]) << "in list order";
    EXPECT_EQ(head->SharedMaterial(), copies[1]);
    // Compares pointers: the copy has to be another object, not merely one with equal values.
    EXPECT_NE(copies[0], skin);
    EXPECT_NE(copies[1], face);
    EXPECT_FLOAT_EQ(copies[0]->GetFloat("_Glossiness"), 0.3f) << "a copy of every value";
    EXPECT_EQ(backpack->SharedMaterial(), skin) << "an unlisted renderer keeps the shared one";
    EXPECT_EQ(body->GetMaterial(), copies[0]) << "the renderer's own material is the copy";
}

TEST_F(RedressControllerTest, TheCopiesTakeTheAnimatorsValueEveryFrame) {
    Build(R"({"RedressRenderers": [{"ref": 4}, {"ref": 6}]})");
    ASSERT_NE(controller, nullptr);
    // The sequence rises to 1, falls to 0 and rises again, so code that kept only the largest
    // value or ignored zero would fail.
    const float values[] = {0.25f, 1.0f, 0.0f, 0.6f};
    for (float value : values) {
        SCOPED_TRACE(value);
        animator->SetFloat("Redress", value);
        world.RunFrames(1);
        for (const auto& copy : controller->RedressMaterials()) {
            // Exact equality is fair for floats here because the value is passed along, not
            // calculated.
            EXPECT_EQ(copy->GetFloat("_Redress"), value);
        }
        EXPECT_FALSE(skin->HasProperty("_Redress")) << "the shared material is untouched";
        EXPECT_FALSE(face->HasProperty("_Redress"));
    }
    // The last value passed on was 0.6. The animator now moves to 0.9, and the copy must still
    // read 0.6 after a frame.
    controller->SetEnabled(false);
    animator->SetFloat("Redress", 0.9f);
    world.RunFrames(1);
    EXPECT_EQ(controller->RedressMaterials()[0]->GetFloat("_Redress"), 0.6f)
        << "a disabled controller passes nothing on";
}

TEST_F(RedressControllerTest, GapsInTheListAreNamedAndSkipped) {
    // A reference to nothing (an id of no object) and a renderer without a
    // material, between two good entries.
    LogCapture log;
    // The capture above has to exist before this call, since the warnings come while the model is
    // built. The entries are body, nothing, hands and head.
    Build(R"({"RedressRenderers": [{"ref": 4}, null, {"ref": 10}, {"ref": 6}]})");
    ASSERT_NE(controller, nullptr);
    // Warnings count positions in the authored list, gaps included, so the faulty entries are 1
    // and 2.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RedressRenderers[1] is missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RedressRenderers[2] is a renderer without"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Model'"));
    ASSERT_EQ(controller->RedressMaterials().size(), 2u);
    // The copies are stored without gaps: the head is entry 3 of the list but copy 1. An index
    // into one is not an index into the other.
    EXPECT_EQ(controller->RedressMaterials()[1], head->SharedMaterial());
    EXPECT_EQ(hands->SharedMaterial(), nullptr) << "no material is made up for it";
    animator->SetFloat("Redress", 0.5f);
    world.RunFrames(1);
    // Read through the renderers, which shows that the copies receiving the value are the ones in
    // use, also for the entry behind the gaps.
    EXPECT_EQ(body->SharedMaterial()->GetFloat("_Redress"), 0.5f);
    EXPECT_EQ(head->SharedMaterial()->GetFloat("_Redress"), 0.5f);
}

TEST_F(RedressControllerTest, WithoutAnAnimatorTheCopiesStayAsMade) {
    LogCapture log;
    Build(R"({"RedressRenderers": [{"ref": 4}]})", false);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Model' finds no animator"));
    // A missing animator does not stop the copying; it only leaves nothing to feed the copies.
    ASSERT_EQ(controller->RedressMaterials().size(), 1u);
    world.RunFrames(3);
    // The property must be absent altogether, so not even a default of zero may be written during
    // the three frames.
    EXPECT_FALSE(controller->RedressMaterials()[0]->HasProperty("_Redress"));
}

}  // namespace
}  // namespace Ostrel::Character
