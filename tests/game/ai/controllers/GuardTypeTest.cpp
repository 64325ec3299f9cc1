/*
 * Tests how a guard gets its visible model from a numbered appearance: 0 stands for none, and a
 * number n takes the nth entry of the configured list. The chosen model is put in place of the
 * guard's animated first child when the guard wakes, or again when loading is repeated. The first
 * group of tests uses a small configuration written by its fixture, and the second uses the game's
 * own content. GuardConfig keeps its list in static state, so both fixtures reset it before and
 * after; otherwise a test could read the list loaded by the one before it.
 */
#include "game/ai/controllers/GuardType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorService.h"
#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/ai/controllers/GuardConfig.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"
#include "tests/game/framework/FrameworkTestSupport.h"

namespace {

// Guards made by hand in a world whose resources hold a configuration of
// two appearances, "A" and "Zomby", each a model with an animator on its
// root (and a child telling which one it is).
class GuardTypeTest : public ::testing::Test {
protected:
    GuardTypeTest() {
        GuardConfig::ResetForTests();
        for (const char* name : {"A", "Zomby"}) {
            // Both models are named "Model", so the child, LookA or LookZomby, is what tells a
            // test which one was loaded.
            resources_.Write(std::string("Models/") + name + ".prefab.json",
                             nlohmann::json{{"name", "Model"},
                                            {"components", {{{"type", "Animator"}}}},
                                            {"children", {{{"name", std::string("Look") + name}}}}}
                                 .dump());
        }
        // The Mesh values are the paths written above without their .prefab.json ending; changing
        // one side alone would leave an appearance without a model.
        resources_.Write("ConfigGuardConfig.json",
                         R"({"type": "GuardConfig", "fields": {"Guards": [
                             {"Name": "A", "Mesh": "Models/A"},
                             {"Name": "Zomby", "Mesh": "Models/Zomby"}]}})");
        (void)engine::AnimatorService::Of(world_);
        scene_ = &world_.CreateScene("Level");
        (void)world_.SetActiveScene(*scene_);
    }
    ~GuardTypeTest() override { GuardConfig::ResetForTests(); }

    // A guard whose first child is an animated model "Old", then "Chest".
    GuardType& MakeGuard(int type) {
        // Everything the load looks at must be in place before the guard is switched on: the old
        // model as first child, the chest after it, and the type. The load runs during activation,
        // so the returned guard already has its new model and no frame is needed.
        engine::GameObject& guard = world_.CreateGameObject("Guard", scene_);
        guard.SetActive(false);  // wakes once its type is set
        engine::GameObject& old = world_.CreateGameObject("Old", scene_);
        old.GetTransform().SetParent(&guard.GetTransform(), false);
        // The animator marks this child as the model to be replaced; the chest has none and has to
        // survive.
        old.AddComponent<engine::Animator>();
        engine::GameObject& chest = world_.CreateGameObject("Chest", scene_);
        chest.GetTransform().SetParent(&guard.GetTransform(), false);
        auto& kind = guard.AddComponent<GuardType>();
        kind.Type = type;
        guard.SetActive(true);
        return kind;
    }
    // The guard's children as "name" or "name/its first child".
    static std::vector<std::string> Children(const GuardType& kind) {
        // Names are listed in child order, because the tests also check that the new model comes
        // first. A loaded model reads "Model/LookA", while a child without children of its own is
        // just its name.
        std::vector<std::string> names;
        const engine::Transform& root = kind.GetTransform();
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            const engine::Transform& child = root.GetChild(i);
            std::string name = child.GetGameObject().Name();
            if (child.ChildCount() > 0) {
                name += "/" + child.GetChild(0).GetGameObject().Name();
            }
            names.push_back(name);
        }
        return names;
    }

    // Declared before world_, and so destroyed after it: the files stay available for as long as
    // the world and its objects exist.
    framework_test::ResourceFolder resources_;
    engine::World world_;
    engine::Scene* scene_ = nullptr;
};

TEST_F(GuardTypeTest, NamesAndDataFollowTheListWithNoneFirst) {
    EXPECT_EQ(GuardConfig::GetNames(), (std::vector<std::string>{"None", "A", "Zomby"}));
    struct Case {
        int index;
        const char* name;  // null: no data
    };
    // With two entries the valid indices are 1 and 2; the rows also try one below zero, the "None"
    // slot itself and one past the end.
    for (const Case& c :
         std::vector<Case>{{-1, nullptr}, {0, nullptr}, {1, "A"}, {2, "Zomby"}, {3, nullptr}}) {
        SCOPED_TRACE(c.index);
        const GuardData* data = GuardConfig::GetData(c.index);
        if (c.name == nullptr) {
            EXPECT_EQ(data, nullptr);
        } else {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->Name, c.name);
            EXPECT_NE(data->Mesh, nullptr);
        }
    }
}

TEST_F(GuardTypeTest, LoadingReplacesTheAnimatedFirstChildByTheTypesModel) {
    struct Case {
        const char* what;
        int type;
        std::vector<std::string> children;
        bool zombie;
        const char* warning;  // null: none
    };
    // Out of range is handled differently at the two ends. A type of 7 against two entries warns
    // and falls back to the first one, while -1 is not treated as 0: the old model stays and
    // nothing is logged.
    const std::vector<Case> cases = {
        {"type 0 removes the model", 0, {"Chest"}, false, nullptr},
        {"type 1", 1, {"Model/LookA", "Chest"}, false, nullptr},
        {"type 2 is the zombie kind", 2, {"Model/LookZomby", "Chest"}, true, nullptr},
        {"a type beyond the list warns and takes the first",
         7,
         {"Model/LookA", "Chest"},
         false,
         "Type 7 is beyond the 2 appearances"},
        {"a negative type changes nothing", -1, {"Old", "Chest"}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture has to exist before the guard is made, since the warning comes during
        // activation. A fresh one per case keeps the count of zero from seeing an earlier case's
        // warning.
        engine::LogCapture log;
        GuardType& kind = MakeGuard(c.type);
        EXPECT_EQ(Children(kind), c.children);
        EXPECT_EQ(kind.IsZombie(), c.zombie);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Guard"));
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
        }
        world_.DestroyImmediate(&kind.GetGameObject());
    }
}

TEST_F(GuardTypeTest, LoadingTwiceLeavesOneModelFirst) {
    GuardType& kind = MakeGuard(1);
    // Repeats the load with the same type, then once more through OnDeserialize with another type.
    // Both times the child to be replaced is a model that an earlier load put there, not the
    // original "Old".
    kind.LoadData();
    kind.Type = 2;
    kind.OnDeserialize();
    EXPECT_EQ(Children(kind), (std::vector<std::string>{"Model/LookZomby", "Chest"}));
    std::vector<engine::Animator*> animators;
    // The true argument includes inactive objects, so a former model that was merely switched off
    // would still be counted.
    kind.GetGameObject().GetComponentsInChildren(animators, true);
    EXPECT_EQ(animators.size(), 1u);
}

TEST_F(GuardTypeTest, WithoutTheConfigurationTheGuardKeepsItsModel) {
    // The order matters: the file is spoiled first, then the resource cache and the parsed list
    // are dropped, so that the guard made below has to read the broken text.
    resources_.Write("ConfigGuardConfig.json", "not json");
    engine::Resources::ClearCache();
    GuardConfig::ResetForTests();
    engine::LogCapture log;
    GuardType& kind = MakeGuard(1);
    EXPECT_EQ(Children(kind), (std::vector<std::string>{"Old", "Chest"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ConfigGuardConfig"));
    // "None" does not come from the file, so it remains as the sole name.
    EXPECT_EQ(GuardConfig::GetNames(), (std::vector<std::string>{"None"}));
}

// The content's guards: three appearances that differ in colour and shape,
// and the guard template's companions find the new model when it is made.
class ContentGuardTypes : public ::testing::Test {
protected:
    ContentGuardTypes() { GuardConfig::ResetForTests(); }
    ~ContentGuardTypes() override { GuardConfig::ResetForTests(); }

    // Members are initialised in the order they are declared, so the content folder is in force
    // before the world is built.
    const test_support::ScopedResourcesRoot resources_{std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                       "resources"};
    engine::World world_;
    // The comma expression calls AnimatorService::Of for its effect on the world and then yields
    // true; the value itself carries no meaning. It must stay below world_, which it uses.
    const bool animated_ = (static_cast<void>(engine::AnimatorService::Of(world_)), true);
};

TEST_F(ContentGuardTypes, EachTypeGivesTheGuardTemplateItsOwnVisibleModel) {
    ASSERT_EQ(GuardConfig::GetNames(),
              (std::vector<std::string>{"None", "Patrol", "Heavy", "Scout"}));
    engine::Scene& scene = world_.CreateScene("Level_01");
    (void)world_.SetActiveScene(scene);
    const auto guard = engine::Resources::Load<engine::Template>("Prefabs/Guard");
    ASSERT_NE(guard, nullptr);
    std::vector<std::string> looks;
    for (int type = 1; type <= 3; ++type) {
        SCOPED_TRACE(type);
        // This is a copy, so setting the type here leaves the loaded template as it was for the
        // next round.
        nlohmann::json root = guard->Root();
        for (nlohmann::json& component : root["components"]) {
            if (component.value("type", "") == "GuardType") {
                // The type goes into the data before the guard is instantiated, because the model
                // is chosen as the guard wakes.
                component["fields"]["Type"] = type;
            }
        }
        engine::GameObject& made = engine::Instantiate(engine::Template(root));
        engine::Transform& model = made.GetTransform().GetChild(0);
        EXPECT_EQ(model.GetGameObject().Name(), "Model");
        std::vector<engine::Animator*> animators;
        made.GetComponentsInChildren(animators, true);
        // One animator, with inactive ones counted, means the template's former model is gone; it
        // also makes animators[0] valid below.
        ASSERT_EQ(animators.size(), 1u) << "one model, the type's";
        const auto* animation = made.GetComponent<Ostrel::Character::AnimationController>();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->Animator(), animators[0]) << "the animation drives the new model";
        // Builds a fingerprint of the model from its parts, as "part:material " for each renderer.
        // A part without a material contributes an empty material name, so missing materials do
        // not stop the comparison.
        std::string look;
        std::vector<engine::MeshRenderer*> parts;
        model.GetGameObject().GetComponentsInChildren(parts, true);
        for (const engine::MeshRenderer* part : parts) {
            look += part->GetGameObject().Name() + ":" +
                    (part->SharedMaterial() ? part->SharedMaterial()->Name() : "") + " ";
        }
        looks.push_back(look);
    }
    // Inequality does not carry over from pair to pair, so the three pairs are compared
    // separately.
    EXPECT_NE(looks[0], looks[1]);
    EXPECT_NE(looks[1], looks[2]);
    EXPECT_NE(looks[0], looks[2]);
}

}  // namespace
