/*
 * Builds object trees from small JSON texts and checks the resulting objects, the order of
 * lifecycle calls and the logged warnings. A fixture holds a world, a scene, a builder and a map
 * of templates; a test typically calls Build one or more times and then Finish, which assigns
 * references and lets the lifecycle hooks run. Probe components append their hooks to the shared
 * list behind Calls, which the fixture empties before each test. The last tests write a live tree
 * back to JSON and, in one case, build a copy from that text.
 */
#include "engine/scene/ObjectBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using nlohmann::json;
using ::testing::UnorderedElementsAre;

// The list is a function-local static, made on the first call, and it lives across tests, so its
// content has to be cleared between them.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Prop : public Behaviour {
public:
    // Registered on Prop only, so a Door can take a Weight just through the chain of registered
    // bases; an override may also name Prop to reach a Door.
    float weight = 1;
};

// First, so that the reflected bases of Door are not at its start.
class Marked {
public:
    // The virtual destructor and the field give Marked a size of its own, which pushes the Prop
    // part of Door to a later address. Field access that reused the Door address without a pointer
    // adjustment would touch Marked instead of weight.
    virtual ~Marked() = default;
    int mark = 0;
};

class Door final : public Marked, public Prop {
public:
    std::string key;
    bool open = false;
    Ref<GameObject> target;
    Ref<Door> partner;
    Ref<Transform> pivot;
    std::vector<Ref<GameObject>> lights;
};

// Records its lifecycle as "label:Hook"; Awake notes whether its reference
// was already resolved.
class Probe final : public Behaviour {
public:
    std::string label;
    Ref<GameObject> target;

protected:
    void Awake() override { Calls().push_back(label + ":Awake" + (target ? "+ref" : "")); }
    void OnEnable() override { Calls().push_back(label + ":OnEnable"); }
    void Start() override { Calls().push_back(label + ":Start"); }
};

class Unlisted final : public Behaviour {};

// Registered but not a Behaviour, which lets a test ask for it as a component and see it refused
// like an unknown name.
struct Note {
    std::string text;
};

// Runs during static initialization, before any test body. The JSON uses the names given here,
// such as Key, and not the member names, such as key. Each Base call links a type to its parent,
// so Door reaches Weight through Prop.
const bool kRegistered = [] {
    RegisterType<Prop>("Test.Builder.Prop").Base<Behaviour>().Field("Weight", &Prop::weight);
    RegisterType<Door>("Test.Builder.Door")
        .Base<Prop>()
        .Field("Key", &Door::key)
        .Field("Open", &Door::open)
        .Field("Target", &Door::target)
        .Field("Partner", &Door::partner)
        .Field("Pivot", &Door::pivot)
        .Field("Lights", &Door::lights);
    RegisterType<Probe>("Test.Builder.Probe")
        .Base<Behaviour>()
        .Field("Label", &Probe::label)
        .Field("Target", &Probe::target);
    RegisterType<Note>("Test.Builder.Note").Field("Text", &Note::text);
    return true;
}();

constexpr const char* kFile = "Levels/Yard.scene.json";

class ObjectBuilderTest : public ::testing::Test {
protected:
    ObjectBuilderTest() {
        Calls().clear();
        // The lambda is stored in builder and captures this, so it works only while the fixture
        // lives. It counts requests that find nothing as well as hits, and answers an unknown path
        // with null, which the builder treats as a failed load.
        builder.loadTemplate = [this](std::string_view path) -> std::shared_ptr<Template> {
            ++templateLoads;
            auto it = templates.find(path);
            return it == templates.end() ? nullptr : it->second;
        };
    }

    // A null parent makes the object a root of the scene. The result is null when the builder
    // skips the object, as with a template that cannot be loaded, so check it before use.
    GameObject* Build(const char* text) {
        return builder.BuildObjectTree(json::parse(text), nullptr);
    }
    void AddTemplate(const std::string& path, const char* text) {
        auto t = std::make_shared<Template>(json::parse(text));
        t->SetPath(path);
        templates[path] = std::move(t);
    }
    // Missing parts end the test with a failure (gtest reports the exception).
    static GameObject& Child(GameObject& parent, std::string_view path) {
        Transform* t = parent.GetTransform().Find(path);
        if (t == nullptr) {
            throw std::runtime_error(parent.Name() + " has no child " + std::string(path));
        }
        return t->GetGameObject();
    }
    static Door& DoorOf(GameObject& o) {
        Door* d = o.GetComponent<Door>();
        if (d == nullptr) {
            throw std::runtime_error(o.Name() + " has no door");
        }
        return *d;
    }

    // Members are built in this order and destroyed in reverse: builder is given world and scene
    // and so comes after both. The loader uses templates and templateLoads, which are declared
    // last, but the constructor body that sets it runs once all members exist.
    LogCapture log;
    World world;
    Scene& scene = world.CreateScene("Yard");
    ObjectBuilder builder{world, scene, kFile};
    std::map<std::string, std::shared_ptr<Template>, std::less<>> templates;
    int templateLoads = 0;
};

// ---- the tree ----

TEST_F(ObjectBuilderTest, BuildsTheTreeWithNamesTagsLayersActiveFlagsAndPose) {
    ASSERT_TRUE(kRegistered);
    // Rotation is given in both accepted forms: an object with euler angles, and four numbers in
    // the order of the Quaternion constructor. The second is already of unit length, as 0.6 * 0.6
    // + 0.8 * 0.8 = 1, so normalizing it would change nothing that matters here.
    GameObject* root = Build(R"({
        "name": "Base", "tag": "Respawn", "layer": "Water",
        "position": [1, 2, 3], "rotation": {"euler": [0, 90, 0]}, "scale": [2, 2, 2],
        "children": [
            {"name": "Tower", "layer": 9, "active": false, "rotation": [0, 0, 0.6, 0.8],
             "children": [{"name": "Lamp"}]},
            {"tag": "Finish"}
        ]})");
    ASSERT_NE(root, nullptr);
    builder.Finish();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(builder.Roots(), (std::vector<GameObject*>{root}));
    EXPECT_EQ(scene.GetRootGameObjects(), (std::vector<GameObject*>{root}));

    EXPECT_EQ(root->Name(), "Base");
    EXPECT_EQ(root->Tag(), "Respawn");
    // The layer name Water resolves to index 4, while Tower below gives its index 9 as a number.
    EXPECT_EQ(root->Layer(), 4);
    const Transform& t = root->GetTransform();
    EXPECT_EQ(t.LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(t.LocalRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(t.LocalScale(), Vector3(2, 2, 2));
    ASSERT_EQ(root->ChildCount(), 2u);

    GameObject& tower = root->Child(0);
    EXPECT_EQ(tower.Name(), "Tower");
    EXPECT_EQ(tower.Tag(), "Untagged");
    EXPECT_EQ(tower.Layer(), 9);
    EXPECT_FALSE(tower.ActiveSelf());
    EXPECT_EQ(tower.GetTransform().LocalRotation(), Quaternion(0, 0, 0.6f, 0.8f));
    EXPECT_EQ(tower.GetTransform().LocalPosition(), Vector3::Zero());
    EXPECT_EQ(tower.GetTransform().LocalScale(), Vector3::One());
    ASSERT_EQ(tower.ChildCount(), 1u);
    GameObject& lamp = tower.Child(0);
    EXPECT_EQ(lamp.Name(), "Lamp");
    // Layer 0 is the default: the 9 of the parent Tower is not passed down.
    EXPECT_EQ(lamp.Layer(), 0);
    EXPECT_TRUE(lamp.ActiveSelf());
    EXPECT_FALSE(lamp.ActiveInHierarchy()) << "under an inactive parent";
    EXPECT_TRUE(root->ActiveInHierarchy());

    GameObject& unnamed = root->Child(1);
    EXPECT_EQ(unnamed.Name(), "GameObject");
    EXPECT_EQ(unnamed.Tag(), "Finish");
}

TEST_F(ObjectBuilderTest, ComponentsAreMadeByTypeNameWithFieldsAndEnabledFlags) {
    GameObject* gate = Build(R"({"name": "Gate", "components": [
        {"type": "Test.Builder.Door", "fields": {"Key": "red", "Open": true, "Weight": 3.5}},
        {"type": "Test.Builder.Door", "enabled": false, "fields": {"Key": "blue"}},
        {"type": "Test.Builder.Probe", "enabled": false, "fields": {"Label": "off"}},
        {"type": "Test.Builder.Probe", "fields": {"Label": "on"}}]})");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->Components().size(), 5u) << "the transform and four components";
    const auto doors = gate->GetComponents<Door>();
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(doors[0]->key, "red");
    EXPECT_TRUE(doors[0]->open);
    EXPECT_EQ(doors[0]->weight, 3.5f) << "a field of the base type";
    EXPECT_TRUE(doors[0]->Enabled());
    EXPECT_EQ(doors[1]->key, "blue");
    EXPECT_FALSE(doors[1]->open);
    EXPECT_EQ(doors[1]->weight, 1.0f);
    EXPECT_FALSE(doors[1]->Enabled());

    builder.Finish();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // A disabled component still gets Awake but not OnEnable. No Start is recorded, because that
    // hook waits for a world step.
    EXPECT_THAT(Calls(), UnorderedElementsAre("off:Awake", "on:Awake", "on:OnEnable"));
}

TEST_F(ObjectBuilderTest, NothingRunsBeforeFinishAndEveryAwakePrecedesAnyStart) {
    Build(R"({"name": "a", "components": [
                 {"type": "Test.Builder.Probe", "fields": {"Label": "a", "Target": {"ref": 3}}}],
             "children": [{"id": 3, "name": "b",
                 "components": [{"type": "Test.Builder.Probe", "fields": {"Label": "b"}}],
                 "children": [{"name": "c",
                     "components": [{"type": "Test.Builder.Probe", "fields": {"Label": "c"}}]}]}]})");
    Build(R"({"name": "d",
             "components": [{"type": "Test.Builder.Probe", "fields": {"Label": "d"}}]})");
    EXPECT_TRUE(Calls().empty()) << "objects wait for the whole file";

    builder.Finish();
    // "+ref": references are assigned before the first Awake.
    EXPECT_THAT(Calls(),
                UnorderedElementsAre("a:Awake+ref", "b:Awake", "c:Awake", "d:Awake", "a:OnEnable",
                                     "b:OnEnable", "c:OnEnable", "d:OnEnable"));

    // One step runs the pending Start hooks: 4 Awake, 4 OnEnable and 4 Start calls make 12.
    world.Step(1.0f / 30);
    ASSERT_EQ(Calls().size(), 12u);
    // Finds the highest index of an Awake and the lowest index of a Start. firstStart begins at
    // the list size, here 12, so that std::min can only lower it.
    std::size_t lastAwake = 0;
    std::size_t firstStart = Calls().size();
    for (std::size_t i = 0; i < Calls().size(); ++i) {
        const std::string& call = Calls()[i];
        // Searches inside the string because object a records a:Awake+ref, which does not end in
        // :Awake.
        if (call.find(":Awake") != std::string::npos) {
            lastAwake = i;
        }
        if (call.ends_with(":Start")) {
            firstStart = std::min(firstStart, i);
        }
    }
    EXPECT_LT(lastAwake, firstStart);
    // Without this count the comparison above would also pass when no Start ran at all, with
    // firstStart still at 12.
    EXPECT_EQ(std::count_if(Calls().begin(), Calls().end(),
                            [](const std::string& c) { return c.ends_with(":Start"); }),
              4);
}

TEST_F(ObjectBuilderTest, BuildingUnderAnExistingParentRunsTheLifecycleAtFinish) {
    // Holder is made by the world and not by the builder, so it already exists in the scene when e
    // is added below it. Even then the hooks of e have to wait for Finish.
    GameObject& holder = world.CreateGameObject("Holder", &scene);
    GameObject* built = builder.BuildObjectTree(json::parse(R"({"name": "e", "components": [
            {"type": "Test.Builder.Probe", "fields": {"Label": "e"}}]})"),
                                                &holder);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Parent(), &holder);
    EXPECT_TRUE(Calls().empty());
    builder.Finish();
    EXPECT_THAT(Calls(), UnorderedElementsAre("e:Awake", "e:OnEnable"));
}

// ---- references ----

TEST_F(ObjectBuilderTest, ReferencesBetweenObjectsAndComponentsResolveAtFinish) {
    // Ids of objects and components share one number space within the file. Hall points forward to
    // 5 and 6, which only the second Build call creates. A reference is fitted to the field type:
    // object id 4 in Pivot gives the Transform of Hinge, and component id 6 in Lights gives the
    // object Yard that owns it.
    GameObject* hall = Build(R"({"id": 1, "name": "Hall",
        "components": [{"id": 2, "type": "Test.Builder.Door", "fields": {
            "Target": {"ref": 5}, "Partner": {"ref": 6}, "Pivot": {"ref": 4},
            "Lights": [{"ref": 4}, {"ref": 1}, {"ref": 6}, null]}}],
        "children": [{"id": 4, "name": "Hinge"}]})");
    GameObject* yard = Build(R"({"id": 5, "name": "Yard",
        "components": [{"id": 6, "type": "Test.Builder.Door", "fields": {
            "Partner": {"ref": 2}, "Target": {"ref": 6}}}]})");
    ASSERT_NE(hall, nullptr);
    ASSERT_NE(yard, nullptr);
    Door& hallDoor = DoorOf(*hall);
    Door& yardDoor = DoorOf(*yard);
    GameObject& hinge = Child(*hall, "Hinge");
    EXPECT_FALSE(hallDoor.target.IsAlive()) << "assigned at Finish";

    builder.Finish();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(hallDoor.target.Get(), yard) << "a reference forward in the file";
    EXPECT_EQ(hallDoor.partner.Get(), &yardDoor) << "a component by its id";
    EXPECT_EQ(hallDoor.pivot.Get(), &hinge.GetTransform()) << "an object id for a component";
    EXPECT_EQ(hallDoor.lights,
              (std::vector<Ref<GameObject>>{&hinge, hall, yard, Ref<GameObject>()}));
    EXPECT_EQ(yardDoor.partner.Get(), &hallDoor) << "a reference back in the file";
    EXPECT_EQ(yardDoor.target.Get(), yard) << "a component id for an object means its object";
}

TEST_F(ObjectBuilderTest, BadReferencesWarnAndStayEmpty) {
    // Three mistakes in the input, one warning each: id 99 does not exist, id 8 is an object
    // without a Door, and id 7 is given to both Hall and Twin. The first holder of 7 wins, so
    // Lights still resolves to Hall.
    GameObject* hall = Build(R"({"id": 7, "name": "Hall",
        "components": [{"type": "Test.Builder.Door", "fields": {
            "Target": {"ref": 99}, "Partner": {"ref": 8}, "Lights": [{"ref": 7}]}}],
        "children": [{"id": 8, "name": "Plain"}, {"id": 7, "name": "Twin"}]})");
    ASSERT_NE(hall, nullptr);
    builder.Finish();
    const Door& door = DoorOf(*hall);
    EXPECT_FALSE(door.target.IsAlive());
    EXPECT_FALSE(door.partner.IsAlive());
    EXPECT_EQ(door.lights, (std::vector<Ref<GameObject>>{hall})) << "a doubled id keeps the first";
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Levels/Yard.scene.json: Hall/Test.Builder.Door.Target: reference to "
                             "id 99 names nothing in this file"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Hall/Test.Builder.Door.Partner: reference to id 8 "
                             "is not a component reference"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Levels/Yard.scene.json: Twin: id 7 is used twice"));
    EXPECT_EQ(builder.Warnings(), 3);
}

// ---- malformed input ----

struct MalformedCase {
    const char* object;
    // Part of the one warning the input has to cause, matched as a substring.
    const char* warning;
};

TEST_F(ObjectBuilderTest, MalformedInputWarnsNamingFileAndObjectAndTheRestLoads) {
    // A component entry that is not an object, such as 5, is reported like one with an empty type.
    // When the outermost value itself is not an object there is no name to show, so the warning
    // says scene.
    const MalformedCase cases[] = {
        {R"({"name": "Crate", "components": [{"type": "Test.Builder.Nope"}]})",
         "Levels/Yard.scene.json: Crate: unknown component type 'Test.Builder.Nope'"},
        {R"({"name": "Crate", "components": [{"fields": {}}]})",
         "Levels/Yard.scene.json: Crate: unknown component type ''"},
        {R"({"name": "Crate", "components": [5]})",
         "Levels/Yard.scene.json: Crate: unknown component type ''"},
        {R"({"name": "Crate", "components": [{"type": "Test.Builder.Note"}]})",
         "Levels/Yard.scene.json: Crate: unknown component type 'Test.Builder.Note'"},
        {R"({"name": "Crate", "components": {"type": "Test.Builder.Door"}})",
         "Levels/Yard.scene.json: Crate: \"components\" must be an array"},
        {R"({"name": "Crate", "children": {"name": "Lid"}})",
         "Levels/Yard.scene.json: Crate: \"children\" must be an array"},
        {R"({"name": "Crate", "children": [5]})",
         "Levels/Yard.scene.json: Crate: an object must be a JSON object"},
        {R"(5)", "Levels/Yard.scene.json: scene: an object must be a JSON object"},
        {R"({"name": "Crate", "components": [
            {"type": "Test.Builder.Door", "fields": {"Key": 5}}]})",
         "Levels/Yard.scene.json: Crate/Test.Builder.Door: field 'Key' expects string"},
        {R"({"name": "Crate", "components": [
            {"type": "Test.Builder.Door", "fields": {"Kye": "x"}}]})",
         "Levels/Yard.scene.json: Crate/Test.Builder.Door: Test.Builder.Door has no field 'Kye'"},
        {R"({"name": "Crate", "layer": "Lava"})",
         "Levels/Yard.scene.json: Crate: unknown layer 'Lava'"},
        {R"({"name": "Crate", "position": [1, 2]})",
         "Levels/Yard.scene.json: Crate: field 'position' expects Vector3"},
        {R"({"name": "Crate", "id": "one"})",
         "Levels/Yard.scene.json: Crate: \"id\" must be an integer"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.object);
        log.Clear();
        // A new builder per case starts its warning count at zero, so a count of 1 means that the
        // bad input caused one warning and Survivor none. World and scene are shared, so objects
        // from earlier cases stay around.
        ObjectBuilder b(world, scene, kFile);
        b.BuildObjectTree(json::parse(c.object), nullptr);
        GameObject* survivor = b.BuildObjectTree(json::parse(R"({"name": "Survivor", "components": [
                {"type": "Test.Builder.Door", "fields": {"Key": "ok"}}]})"),
                                                 nullptr);
        b.Finish();
        EXPECT_EQ(b.Warnings(), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        ASSERT_NE(survivor, nullptr);
        EXPECT_EQ(DoorOf(*survivor).key, "ok");
    }
}

TEST_F(ObjectBuilderTest, AnUnknownComponentLeavesTheObjectsOtherPartsIntact) {
    GameObject* crate = Build(R"({"name": "Crate", "components": [
            {"type": "Test.Builder.Nope", "fields": {"Key": "lost"}},
            {"type": "Test.Builder.Door", "fields": {"Key": 5, "Open": true}}],
        "children": [{"name": "Lid"}]})");
    ASSERT_NE(crate, nullptr);
    builder.Finish();
    EXPECT_EQ(builder.Warnings(), 2);
    const Door& door = DoorOf(*crate);
    EXPECT_EQ(door.key, "") << "the bad field keeps its default";
    EXPECT_TRUE(door.open) << "the good field beside it is read";
    EXPECT_EQ(crate->ChildCount(), 1u);
}

// ---- templates ----

constexpr const char* kGuard = R"({"id": 1, "name": "Guard",
    "components": [{"id": 2, "type": "Test.Builder.Door",
                    "fields": {"Key": "root", "Target": {"ref": 3}}}],
    "children": [{"id": 3, "name": "Model",
        "components": [{"id": 4, "type": "Test.Builder.Door",
                        "fields": {"Key": "model", "Partner": {"ref": 2}, "Lights": [{"ref": 1}]}}],
        "children": [{"name": "Head", "components": [
            {"type": "Test.Builder.Door", "fields": {"Key": "head"}}]}]}]})";

TEST_F(ObjectBuilderTest, TemplateInstancesTakeNamePoseOverridesAndChildren) {
    // Inside kGuard the ids 1 to 4 belong to the template: the root door targets Model (3), and
    // the door on Model points back to the root door (2) and the root object (1). Head has no id
    // and is reached by path.
    AddTemplate("Prefabs/Guard", kGuard);
    // Takes id 3, which the template also uses for Model, so a mix-up of the two id spaces would
    // show in the targets checked below.
    GameObject* other = Build(R"({"id": 3, "name": "Other"})");
    // Three ways to pick a component for an override: child path and exact type, child path and a
    // base type (Prop finds the Door on Head), and no path at all, which means the root of the
    // instance. A ref inside an override counts as written in the scene, so 3 means Other here and
    // not Model.
    GameObject* guard = Build(R"({"id": 10, "template": "Prefabs/Guard", "name": "Guard 2",
        "position": [5, 0, 0], "rotation": {"euler": [0, 180, 0]},
        "overrides": [
            {"path": "Model", "type": "Test.Builder.Door",
             "fields": {"Key": "overridden", "Target": {"ref": 3}}},
            {"path": "Model/Head", "type": "Test.Builder.Prop", "fields": {"Weight": 9}},
            {"type": "Test.Builder.Door", "enabled": false}],
        "children": [{"name": "Badge"}]})");
    GameObject* watcher = Build(R"({"name": "Watcher", "components": [
        {"type": "Test.Builder.Door", "fields": {"Target": {"ref": 10}}}]})");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(watcher, nullptr);
    builder.Finish();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    EXPECT_EQ(guard->Name(), "Guard 2");
    EXPECT_EQ(guard->GetTransform().LocalPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(guard->GetTransform().LocalRotation(), Quaternion::Euler(0, 180, 0));
    // The children from the template come first and those of the instance are added after them, so
    // Badge has index 1.
    ASSERT_EQ(guard->ChildCount(), 2u);
    EXPECT_EQ(guard->Child(1).Name(), "Badge");

    GameObject& model = Child(*guard, "Model");
    Door& rootDoor = DoorOf(*guard);
    Door& modelDoor = DoorOf(model);
    Door& headDoor = DoorOf(Child(*guard, "Model/Head"));
    // The template's own references stay inside the instance.
    EXPECT_EQ(rootDoor.key, "root");
    EXPECT_EQ(rootDoor.target.Get(), &model) << "the template's id 3, not the scene's";
    EXPECT_EQ(modelDoor.partner.Get(), &rootDoor);
    EXPECT_EQ(modelDoor.lights, (std::vector<Ref<GameObject>>{guard}));
    // Overrides: by child path, by the type or a base of it; their
    // references use the scene's ids.
    EXPECT_EQ(modelDoor.key, "overridden");
    EXPECT_EQ(modelDoor.target.Get(), other);
    EXPECT_EQ(headDoor.weight, 9.0f);
    EXPECT_EQ(headDoor.key, "head");
    EXPECT_FALSE(rootDoor.Enabled());
    EXPECT_TRUE(modelDoor.Enabled());
    // The instance's id names its root.
    EXPECT_EQ(DoorOf(*watcher).target.Get(), guard);
}

TEST_F(ObjectBuilderTest, InstancesOfOneTemplateAreSeparateCopies) {
    AddTemplate("Prefabs/Guard", kGuard);
    // Both instances bring the same template ids 1 to 4. Each instance resolves them on its own,
    // so no id is reported as used twice and the references checked below stay within their own
    // copy.
    GameObject* first = Build(R"({"template": "Prefabs/Guard", "active": false})");
    GameObject* second = Build(R"({"template": "Prefabs/Guard"})");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    builder.Finish();
    EXPECT_EQ(first->Name(), "Guard") << "without a name the template's root name stays";
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_EQ(DoorOf(*first).target.Get(), &Child(*first, "Model"));
    EXPECT_EQ(DoorOf(*second).target.Get(), &Child(*second, "Model"));
    EXPECT_EQ(DoorOf(Child(*second, "Model")).partner.Get(), &DoorOf(*second));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(ObjectBuilderTest, TemplateIdsAreNotVisibleToTheFile) {
    AddTemplate("Prefabs/Guard", kGuard);
    Build(R"({"template": "Prefabs/Guard"})");
    // Id 2 exists inside the template as its root door, but the file has no such id of its own, so
    // the lookup finds nothing.
    GameObject* watcher = Build(R"({"name": "Watcher", "components": [
        {"type": "Test.Builder.Door", "fields": {"Partner": {"ref": 2}}}]})");
    builder.Finish();
    EXPECT_FALSE(DoorOf(*watcher).partner.IsAlive());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "reference to id 2 names nothing in this file"));
}

TEST_F(ObjectBuilderTest, BadOverridesWarnAndTheOthersApply) {
    AddTemplate("Prefabs/Guard", kGuard);
    // The object member holds a whole overrides array here. A missing type is reported as an empty
    // name, and the path appears after the object name, as in Guard/Nobody.
    const MalformedCase cases[] = {
        {R"([{"path": "Nobody", "type": "Test.Builder.Door", "fields": {"Key": "x"}}])",
         "Levels/Yard.scene.json: Guard/Nobody: override names no child 'Nobody'"},
        {R"([{"path": "Model", "type": "Test.Builder.Probe", "fields": {"Label": "x"}}])",
         "Levels/Yard.scene.json: Guard/Model: override names no component 'Test.Builder.Probe'"},
        {R"([{"path": "Model", "fields": {"Key": "x"}}])",
         "Levels/Yard.scene.json: Guard/Model: override names no component ''"},
        {R"([{"path": "Model", "type": "Test.Builder.Door", "fields": {"Key": 1}}])",
         "field 'Key' expects string"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.object);
        log.Clear();
        json instance = json::parse(R"({"template": "Prefabs/Guard", "overrides": []})");
        instance["overrides"] = json::parse(c.object);
        // The good override goes behind the bad one, so it is applied only if the builder carries
        // on after the warning.
        instance["overrides"].push_back(
            json::parse(R"({"path": "Model/Head", "type": "Test.Builder.Door",
                            "fields": {"Key": "applied"}})"));
        ObjectBuilder b(world, scene, kFile);
        b.loadTemplate = builder.loadTemplate;
        GameObject* guard = b.BuildObjectTree(instance, nullptr);
        b.Finish();
        ASSERT_NE(guard, nullptr);
        EXPECT_EQ(b.Warnings(), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        EXPECT_EQ(DoorOf(Child(*guard, "Model/Head")).key, "applied");
        EXPECT_EQ(DoorOf(Child(*guard, "Model")).key, "model");
    }

    log.Clear();
    ObjectBuilder b(world, scene, kFile);
    b.loadTemplate = builder.loadTemplate;
    b.BuildObjectTree(json::parse(R"({"template": "Prefabs/Guard", "overrides": {}})"), nullptr);
    // Read without a Finish call, so this warning is given during the build itself.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Guard: \"overrides\" must be an array"));
}

TEST_F(ObjectBuilderTest, AnUnknownTemplateIsWarnedAndSkipped) {
    GameObject* ghost = Build(R"({"template": "Prefabs/Missing", "name": "Ghost"})");
    GameObject* after = Build(R"({"name": "After"})");
    builder.Finish();
    // The failed instance leaves nothing behind: no object is returned, and After is the only root
    // in the scene.
    EXPECT_EQ(ghost, nullptr);
    EXPECT_NE(after, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Levels/Yard.scene.json: Ghost: template 'Prefabs/Missing' could not "
                             "be loaded; the instance is skipped"));
    EXPECT_EQ(scene.GetRootGameObjects(), (std::vector<GameObject*>{after}));

    log.Clear();
    // With loadTemplate left unset the builder reports a failed load in the same way and does not
    // call the empty function.
    ObjectBuilder withoutLoader(world, scene, kFile);
    EXPECT_EQ(
        withoutLoader.BuildObjectTree(json::parse(R"({"template": "Prefabs/Guard"})"), nullptr),
        nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "template 'Prefabs/Guard' could not be loaded"));
}

TEST_F(ObjectBuilderTest, ATemplateThatContainsItselfStopsWithAWarning) {
    // The template has an instance of itself as a child, so building it without a limit would
    // never end. The outer object is still built and returned; only the nesting stops.
    AddTemplate("Prefabs/Loop", R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"}]})");
    GameObject* loop = Build(R"({"template": "Prefabs/Loop"})");
    builder.Finish();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "template 'Prefabs/Loop' contains itself (Prefabs/Loop > Prefabs/Loop)"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(builder.Warnings(), 1) << "counted once, through every nested level";
    EXPECT_LE(templateLoads, 20) << "the nesting is cut off after a few levels";
    EXPECT_EQ(loop->Name(), "Loop");
}

// ---- writing ----

TEST_F(ObjectBuilderTest, AWrittenTreeBuildsAnEqualCopyWhoseReferencesPointIntoIt) {
    // References of the rig go both ways: ids 2, 3, 5 and 6 lie inside the tree that is written,
    // while id 1 lies outside it. The two kinds have to come out differently in the copy.
    GameObject* outside = Build(R"({"id": 1, "name": "Outside"})");
    GameObject* rig = Build(R"({"id": 2, "name": "Rig", "tag": "Player", "layer": 4,
        "position": [1, 2, 3], "rotation": {"euler": [10, 20, 30]}, "scale": [1, 2, 1],
        "components": [{"id": 3, "type": "Test.Builder.Door", "enabled": false, "fields": {
            "Key": "rig", "Weight": 2.5, "Open": true,
            "Target": {"ref": 5}, "Partner": {"ref": 6}, "Pivot": {"ref": 5},
            "Lights": [{"ref": 1}, {"ref": 2}]}}],
        "children": [{"id": 5, "name": "Arm", "active": false, "position": [0, 1, 0],
            "components": [{"id": 6, "type": "Test.Builder.Door", "fields": {
                "Key": "arm", "Target": {"ref": 1}, "Partner": {"ref": 3}}}]}]})");
    ASSERT_NE(outside, nullptr);
    ASSERT_NE(rig, nullptr);
    builder.Finish();
    ASSERT_EQ(log.Count(LogLevel::Warning), 0u);

    // Going through text means that only what the JSON holds can reach the copy.
    const std::string text = WriteObjectTree(*rig).dump();
    // A separate builder, which has not built Outside itself, yet the copy has to find that same
    // object from what was written. Rig stays in the scene, so both trees exist side by side.
    ObjectBuilder copier(world, scene, "copy");
    GameObject* copy = copier.BuildObjectTree(json::parse(text), nullptr);
    ASSERT_NE(copy, nullptr);
    copier.Finish();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    ASSERT_NE(copy, rig);

    EXPECT_EQ(copy->Name(), "Rig");
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_EQ(copy->Layer(), 4);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), rig->GetTransform().LocalPosition());
    EXPECT_EQ(copy->GetTransform().LocalRotation(), rig->GetTransform().LocalRotation());
    EXPECT_EQ(copy->GetTransform().LocalScale(), Vector3(1, 2, 1));
    ASSERT_EQ(copy->ChildCount(), 1u);
    GameObject& arm = copy->Child(0);
    EXPECT_EQ(arm.Name(), "Arm");
    EXPECT_FALSE(arm.ActiveSelf());
    EXPECT_EQ(arm.GetTransform().LocalPosition(), Vector3(0, 1, 0));

    Door& door = DoorOf(*copy);
    Door& armDoor = DoorOf(arm);
    ASSERT_NE(&door, &DoorOf(*rig));
    EXPECT_EQ(door.key, "rig");
    EXPECT_EQ(door.weight, 2.5f);
    EXPECT_TRUE(door.open);
    EXPECT_FALSE(door.Enabled());
    EXPECT_EQ(armDoor.key, "arm");
    // Inside the tree: the copy's own parts.
    EXPECT_EQ(door.target.Get(), &arm);
    EXPECT_EQ(door.partner.Get(), &armDoor);
    EXPECT_EQ(door.pivot.Get(), &arm.GetTransform());
    EXPECT_EQ(armDoor.partner.Get(), &door);
    // Outside it: the same object as the original's.
    EXPECT_EQ(door.lights, (std::vector<Ref<GameObject>>{outside, copy}));
    EXPECT_EQ(armDoor.target.Get(), outside);
    // The original is untouched.
    EXPECT_EQ(DoorOf(*rig).target.Get(), &Child(*rig, "Arm"));
}

TEST_F(ObjectBuilderTest, WritingSkipsUnregisteredComponentsWithAWarning) {
    GameObject& o = world.CreateGameObject("Mixed", &scene);
    o.AddComponent<Unlisted>();
    o.AddComponent<Door>().key = "kept";
    const json tree = WriteObjectTree(o);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "A component of 'Mixed' has no registered type"));
    // The unregistered component is left out entirely, with no empty entry in its place; only the
    // Door remains. The transform is not listed here either, although Components counts it.
    ASSERT_EQ(tree["components"].size(), 1u);
    EXPECT_EQ(tree["components"][0]["type"], "Test.Builder.Door");
    EXPECT_EQ(tree["components"][0]["fields"]["Key"], "kept");
}

}  // namespace
}  // namespace engine
