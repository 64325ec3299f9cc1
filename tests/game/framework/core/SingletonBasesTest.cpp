/*
 * Tests three ways of keeping one shared instance of a type: a component that registers itself, a
 * component made on demand, and a data object loaded from a resource. The first two live in a
 * world and follow its objects, so destroying the object means that the next request searches or
 * creates again. The third is kept in static state that outlasts worlds and tests, so its test
 * resets it at both ends. Small types derived from each base stand in for real users.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "game/framework/core/InstancedBehaviour.h"
#include "game/framework/core/SingletonBehaviour.h"
#include "game/framework/core/SingletonScriptableObject.h"
#include "tests/game/framework/FrameworkTestSupport.h"

namespace singleton_test {

class Manager final : public SingletonBehaviour<Manager> {
public:
    int awakeCalls = 0;
    // The base Awake registers the instance, so an override has to call it. The counter shows that
    // Awake ran, even for a refused second instance.
    void Awake() override {
        SingletonBehaviour<Manager>::Awake();
        ++awakeCalls;
    }
};

class GhostHolder final : public InstancedBehaviour<GhostHolder> {};

class RegisteredTable final : public SingletonScriptableObject<RegisteredTable> {
public:
    std::int32_t Size = 0;
};
// Left out of the type registry on purpose, to show which name is used for a type without a
// registered one.
class UnregisteredTable final : public SingletonScriptableObject<UnregisteredTable> {};

// Runs before the tests. The field entry lets a loaded resource set Size by name.
const bool kRegistered = [] {
    engine::RegisterType<Manager>("Tests.Manager");
    engine::RegisterType<RegisteredTable>("Ostrel.Tests.RegisteredTable")
        .Field("Size", &RegisteredTable::Size);
    return true;
}();

}  // namespace singleton_test

namespace {

using engine::LogCapture;
using engine::LogLevel;
using singleton_test::GhostHolder;
using singleton_test::Manager;
using singleton_test::RegisteredTable;
using singleton_test::UnregisteredTable;

TEST(SingletonBehaviourTest, FirstRegistersSecondIsAnErrorAndDestroyingEitherClears) {
    engine::World world;
    Manager& first = world.CreateGameObject("First").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &first);

    // Opened after the first instance exists, so the errors counted belong to the second.
    const LogCapture log;
    Manager& second = world.CreateGameObject("Second").AddComponent<Manager>();
    // Awake and OnEnable both register, and both find another instance.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Attempted to register second singleton instance of type Manager"));
    EXPECT_EQ(Manager::Instance(), &first) << "the first stays registered";
    EXPECT_EQ(second.awakeCalls, 1) << "the second keeps running";

    world.DestroyImmediate(&second.GetGameObject());
    // Destroying the second clears the registration; the look-up finds the
    // first again.
    EXPECT_EQ(Manager::Instance(), &first);
    world.DestroyImmediate(&first.GetGameObject());
    // With both gone the look-up finds nothing and returns null; unlike InstancedBehaviour, this
    // base does not make an instance.
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST(SingletonBehaviourTest, InstanceFindsAnUnregisteredComponentAndLooksAgainWhenNone) {
    engine::World world;
    // An empty result is not remembered: the next request searches again and finds the component
    // added below.
    EXPECT_EQ(Manager::Instance(), nullptr);

    // Built deferred, as a scene loader does: no Awake yet.
    engine::Scene& scene = world.CreateScene("Level");
    engine::GameObject& placed = world.CreateDeferred("Placed", scene);
    Manager& manager = placed.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &manager) << "found by look-up before it registered";

    const LogCapture log;
    engine::GameObject* roots[] = {&placed};
    // Completes the deferred object and runs its Awake. The look-up above has already recorded
    // this component, so registering must accept the same instance without taking it for a second
    // one.
    world.FinishConstruction(roots);
    EXPECT_EQ(manager.awakeCalls, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "its own creation finds itself registered";
    EXPECT_EQ(Manager::Instance(), &manager);
}

TEST(SingletonBehaviourTest, InactiveComponentsAreNotFound) {
    engine::World world;
    engine::GameObject& object = world.CreateGameObject("Hidden");
    // Switched off before the component is added, so it neither registers itself nor is found by
    // the look-up, which skips inactive objects.
    object.SetActive(false);
    object.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), nullptr);
    object.SetActive(true);
    EXPECT_NE(Manager::Instance(), nullptr);
}

TEST(InstancedBehaviourTest, MadeOnDemandOnceAndAgainAfterDestruction) {
    engine::World world;
    GhostHolder& made = GhostHolder::Instance();
    EXPECT_EQ(made.Name(), "GhostHolder");
    EXPECT_EQ(&GhostHolder::Instance(), &made);
    EXPECT_EQ(world.FindObjectsOfType<GhostHolder>().size(), 1u);

    // From here on made refers to a destroyed component. The new instance is checked by name and
    // count, since comparing addresses would prove nothing if the memory were reused.
    world.DestroyImmediate(&made.GetGameObject());
    GhostHolder& again = GhostHolder::Instance();
    EXPECT_EQ(again.Name(), "GhostHolder");
    EXPECT_EQ(world.FindObjectsOfType<GhostHolder>().size(), 1u);
}

TEST(SingletonScriptableObjectTest, ResourceNameIsConfigAndTheFullTypeName) {
    // "Config" and the type name are joined without a slash, so the prefix is part of the
    // resource's name and not a folder.
    EXPECT_EQ(RegisteredTable::GeneratePathToResources(), "ConfigOstrel.Tests.RegisteredTable");
    EXPECT_EQ(RegisteredTable::GeneratePath(),
              "Assets/Resources/ConfigOstrel.Tests.RegisteredTable.asset");
    // Without a registered name the C++ name is used, namespace included, with a dot in place of
    // the double colon.
    EXPECT_EQ(UnregisteredTable::GeneratePathToResources(),
              "Configsingleton_test.UnregisteredTable");
}

TEST(SingletonScriptableObjectTest, LoadedOnceKeptAndRetriedWhileMissing) {
    const framework_test::ResourceFolder resources;
    // An instance loaded earlier in the run would otherwise be returned and hide the missing
    // resource.
    RegisteredTable::ResetForTests();
    {
        const LogCapture log;
        EXPECT_EQ(RegisteredTable::Instance(), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "ConfigOstrel.Tests.RegisteredTable"));
    }
    resources.Write("ConfigOstrel.Tests.RegisteredTable.json",
                    R"({"type": "Ostrel.Tests.RegisteredTable", "fields": {"Size": 7}})");
    engine::Resources::SetRoot(resources.Path());  // the folder's index is taken anew
    const auto loaded = RegisteredTable::Instance();
    ASSERT_NE(loaded, nullptr) << "a missing resource is tried again";
    EXPECT_EQ(loaded->Size, 7);
    // Empties the resource cache. Getting the same pointer afterwards shows that the type holds
    // the instance itself and does not load it again.
    engine::Resources::ClearCache();
    EXPECT_EQ(RegisteredTable::GetResource(), loaded) << "kept for the run";
    RegisteredTable::ResetForTests();
}

}  // namespace
