/*
 * Builds small object trees in a fresh world, saves them, changes them, restores them and compares
 * values, log lines and load order. The bytes nest: a component payload is a run of name and chunk
 * pairs, a gate record carries such payloads as text, and a level file carries gate ids followed
 * by their records. Level tests depend on an order: gate ids are set and components collected
 * before saving, because a record is written from the collected list. Test types are registered by
 * lambdas that run during static initialization. The load list and the game time are static state
 * that outlives a test's world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/serialization/Base64.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "game/framework/app/GameManager.h"
#include "game/framework/app/TimeManager.h"
#include "game/framework/save/ASaveSerializable.h"
#include "game/framework/save/ComponentSavedSerializer.h"
#include "game/framework/save/ComponentSerializer.h"
#include "game/framework/save/FieldDataSerializer.h"
#include "game/framework/save/ISaved.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"
#include "game/framework/save/Surrogates.h"

namespace Ostrel::GameSave {
namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;
using engine::Vector3;

// Element type of the crate's list. The defaulted equality lets a test compare whole lists, so a
// restored list must match in length, order and both fields.
struct Supply {
    std::string Key;
    std::int32_t Count = 0;
    friend bool operator==(const Supply&, const Supply&) = default;
};

// The load order of every crate, as "name:OnLoad".
std::vector<std::string>& Loads() {
    // A function-local static is built on first use and shared by the whole test process, so
    // entries of one test would reach the next if the fixture did not clear it.
    static std::vector<std::string> loads;
    return loads;
}

// Base of the crate and also a saved component in its own right. Tests serialize it both ways,
// because its private member is written in one case and not in the other.
class CrateBase : public engine::Behaviour, public ISaved {
public:
    float Health = 100;
    bool SecretFlag = false;  // private to the base: a derived crate does not write it
    // Appends at the moment of the call, so the list gives the order of the load calls across
    // objects and not just the fact that they happened.
    void OnLoad() override { Loads().push_back(GetGameObject().Name() + ":OnLoad"); }
};

// Brings together the member kinds a payload must cope with: a plain value, a struct with a
// surrogate, an object reference, a list of structs, a property with a setter and one without.
class Crate : public CrateBase {
public:
    bool Open = false;
    Vector3 Spot;
    Ref<GameObject> Target;
    std::vector<Supply> Items;

    [[nodiscard]] bool Stunned() const { return stunned_; }
    void SetStunned(bool value) { stunned_ = value; }
    // Registered without a setter, so its value is written into the payload but cannot be assigned
    // on restore.
    [[nodiscard]] std::int32_t Weight() const { return 12; }

private:
    // Not registered as a field; the value reaches the payload through the Stunned property and
    // comes back through SetStunned.
    bool stunned_ = false;
};

// A checkpoint component without stored members.
class Marker : public engine::Behaviour, public ISaved {
public:
    // Uses a different suffix from the crates, so an expected load list shows which component type
    // was loaded.
    void OnLoad() override { Loads().push_back(GetGameObject().Name() + ":Marker"); }
};

// The constant exists for the side effect of its initializer, which registers the types before the
// tests run. Every member that should reach a payload carries kSaved here.
const bool kRegistered = [] {
    engine::RegisterType<Supply>("Test.Save.Supply")
        .Field("Key", &Supply::Key, engine::kSaved)
        .Field("Count", &Supply::Count, engine::kSaved);
    engine::RegisterType<CrateBase>("Test.Save.CrateBase")
        .Base<engine::Behaviour>()
        .Field("Health", &CrateBase::Health, engine::kAuthored | engine::kSaved)
        .Field("SecretFlag", &CrateBase::SecretFlag, engine::kSaved | engine::kPrivate);
    // The order of these calls matters to the payload test: the crate's fields come first in this
    // order, then the inherited Health, then the properties.
    engine::RegisterType<Crate>("Test.Save.Crate")
        .Base<CrateBase>()
        .Field("Open", &Crate::Open, engine::kSaved)
        .Field("Spot", &Crate::Spot, engine::kSaved)
        .Field("Target", &Crate::Target, engine::kSaved)
        .Field("Items", &Crate::Items, engine::kSaved)
        .Property("Stunned", &Crate::Stunned, &Crate::SetStunned, engine::kSaved)
        .Property("Weight", &Crate::Weight, engine::kSaved);
    engine::RegisterType<Marker>("Test.Save.Marker").Base<engine::Behaviour>();
    return true;
}();

// The member names of a payload, in order.
std::vector<std::string> PayloadNames(const std::vector<std::byte>& payload) {
    // Walks the payload as alternating name and chunk. The chunk's content is dropped, but it must
    // still be read, since that moves the reader on to the next name.
    std::vector<std::string> names;
    engine::BinaryReader reader(payload);
    while (!reader.AtEnd()) {
        std::string name;
        EXPECT_TRUE(reader.ReadString(name));
        auto chunk = FieldDataSerializer::DeserializeDataChunk(reader);
        EXPECT_TRUE(chunk.Ok());
        names.push_back(name);
    }
    return names;
}

class Checkpoints : public ::testing::Test {
protected:
    void SetUp() override {
        // Surrogates give types such as Vector3 their stored form, so they have to be in place
        // before a test serializes a crate.
        Serialization::Surrogates::Init();
        Loads().clear();
    }

    // The world owns the object and the caller gets a reference. Names matter beyond readability:
    // gate records identify child objects by name.
    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject& object = world.CreateGameObject(name);
        if (parent != nullptr) {
            object.GetTransform().SetParent(&parent->GetTransform());
        }
        return object;
    }

    engine::World world;
};

TEST_F(Checkpoints, PayloadHoldsFieldsThenPropertiesOwnTypeFirst) {
    GameObject& object = Make("Crate");
    Crate& crate = object.AddComponent<Crate>();
    // Target is unset here, yet its name is expected in the payload: a member without a value is
    // still written, as a name followed by a chunk that says so.
    auto payload = ComponentSavedSerializer::SerializeComponent(crate);
    ASSERT_TRUE(payload.Ok()) << payload.Error().Message();
    EXPECT_EQ(PayloadNames(payload.Value()),
              (std::vector<std::string>{"Open", "Spot", "Target", "Items", "Health", "Stunned",
                                        "Weight"}))
        << "the base's private flag is left out";

    CrateBase& base = Make("Base").AddComponent<CrateBase>();
    auto own = ComponentSavedSerializer::SerializeComponent(base);
    ASSERT_TRUE(own.Ok());
    EXPECT_EQ(PayloadNames(own.Value()), (std::vector<std::string>{"Health", "SecretFlag"}))
        << "the declaring type writes its own private member";

    Marker& marker = Make("Marker").AddComponent<Marker>();
    // A component with nothing to store is a success and not an error. Gate records rely on this,
    // as a marker's entry carries an empty data text.
    auto empty = ComponentSavedSerializer::SerializeComponentToString(marker);
    ASSERT_TRUE(empty.Ok());
    EXPECT_EQ(empty.Value(), "") << "no stored members: the empty text";
}

TEST_F(Checkpoints, MembersSurviveTheComponentText) {
    Crate& saved = Make("A").AddComponent<Crate>();
    saved.Open = true;
    // 37.5 has an exact float representation and differs from the default of 100, so an exact
    // comparison works and a skipped restore would show.
    saved.Health = 37.5f;
    saved.Spot = Vector3(1, 2, 3);
    saved.Items = {{"key_red", 1}, {"ammo", 30}};
    saved.SetStunned(true);
    auto text = ComponentSerializer::SerializeComponentToString(saved);
    ASSERT_TRUE(text.Ok()) << text.Error().Message();
    // The result wraps an optional text: success alone does not mean there is a text, and the
    // restore below dereferences it.
    ASSERT_TRUE(text.Value().has_value());

    Crate& restored = Make("B").AddComponent<Crate>();
    // Capturing starts after the save, so the line about Weight checked below must come from the
    // restore.
    LogCapture log;
    ASSERT_TRUE(ComponentSerializer::DeserializeComponentFromString(restored, *text.Value()).Ok());
    EXPECT_TRUE(restored.Open);
    EXPECT_EQ(restored.Health, 37.5f);
    EXPECT_EQ(restored.Spot, Vector3(1, 2, 3));
    EXPECT_EQ(restored.Items, saved.Items);
    EXPECT_TRUE(restored.Stunned());
    // The payload holds Weight but there is no setter to call. The restore notes this at Info
    // level, carries on with the other members and still reports success.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Contains an unsettable Property: Weight"));
}

TEST_F(Checkpoints, ReferencesAreNeverStoredAndRestoreAsNone) {
    Crate& crate = Make("Crate").AddComponent<Crate>();
    {
        // The inner scope ends this capture before the reference is set, keeping the error
        // expected later out of this count.
        LogCapture log;
        ASSERT_TRUE(ComponentSavedSerializer::SerializeComponent(crate).Ok());
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "an empty reference is no value, no error";
    }
    // With a real target the save logs an error for the member but still succeeds, so one
    // unstorable reference does not cost the component its other values.
    crate.Target = Ref<GameObject>(&Make("Somebody"));
    LogCapture log;
    auto text = ComponentSavedSerializer::SerializeComponentToString(crate);
    ASSERT_TRUE(text.Ok());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "No serialization handler was found for nonSerializable type: "
                             "GameObject"));
    // Restores into the same crate, whose Target is still set. Finding it empty afterwards shows
    // that the stored \"no value\" overwrites the reference and does not merely skip it.
    ASSERT_TRUE(ComponentSavedSerializer::DeserializeComponentFromString(crate, text.Value()).Ok());
    EXPECT_FALSE(crate.Target) << "flag 0 restores none";
}

TEST_F(Checkpoints, VectorsGoThroughTheirSurrogate) {
    const Vector3 spot(4, 5, 6);
    auto chunk = FieldDataSerializer::SerializeObject(engine::ValueTypeOf<Vector3>(), &spot);
    ASSERT_TRUE(chunk.Ok());
    // The first byte of a chunk is a flag, and 1 means a value follows. The graph stream starts
    // after it, which is why one byte is cut off before ReadGraph.
    ASSERT_EQ(chunk.Value().front(), std::byte{1});
    auto graph = engine::nrbf::ReadGraph(std::span(chunk.Value()).subspan(1));
    ASSERT_TRUE(graph.Ok());
    std::vector<std::string> members;
    for (const auto& m : graph.Value().root.AsRecord()->members) {
        members.push_back(m.name);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"x", "y", "z"}));
    Vector3 back;
    // Takes the whole chunk, flag included, unlike the ReadGraph call above.
    ASSERT_TRUE(
        FieldDataSerializer::DeserealizeChunk(engine::ValueTypeOf<Vector3>(), chunk.Value(), &back)
            .Ok());
    EXPECT_EQ(back, spot);
}

TEST_F(Checkpoints, AnOlderPayloadRestoresWhatItHas) {
    // Written by a version whose crate had "Open" and "Removed" and no "Health".
    engine::BinaryWriter writer;
    const bool open = true;
    const std::int32_t removed = 3;
    (void)writer.WriteString("Removed");
    // SerializeDataChunk puts the chunk's length in front of it. The unknown member comes first on
    // purpose of the check: Open can be found only if the reader steps over the whole chunk of a
    // name it does not know.
    FieldDataSerializer::SerializeDataChunk(
        FieldDataSerializer::SerializeObject(engine::ValueTypeOf<std::int32_t>(), &removed).Value(),
        writer);
    (void)writer.WriteString("Open");
    FieldDataSerializer::SerializeDataChunk(
        FieldDataSerializer::SerializeObject(engine::ValueTypeOf<bool>(), &open).Value(), writer);

    Crate& crate = Make("Crate").AddComponent<Crate>();
    // 55 is neither the default of 100 nor a stored value, so the final check tells \"left alone\"
    // from \"reset to the default\".
    crate.Health = 55;
    ASSERT_TRUE(ComponentSavedSerializer::DeserializeComponent(crate, writer.Bytes()).Ok());
    EXPECT_TRUE(crate.Open);
    EXPECT_EQ(crate.Health, 55) << "a member new since the file keeps its value";
}

TEST_F(Checkpoints, UnreadableComponentTextsAreErrors) {
    Crate& crate = Make("Crate").AddComponent<Crate>();
    const bool value = true;
    auto chunk = FieldDataSerializer::SerializeObject(engine::ValueTypeOf<bool>(), &value).Value();
    // Both pairs are valid on their own; the repeated name is what makes this payload an error.
    engine::BinaryWriter twice;
    for (int i = 0; i < 2; ++i) {
        (void)twice.WriteString("Open");
        FieldDataSerializer::SerializeDataChunk(chunk, twice);
    }
    // The chunk is well formed and holds a float. The failure has to come from comparing the value
    // with the bool member, and the message must name that member.
    const float wrong = 1.5f;
    engine::BinaryWriter wrongType;
    (void)wrongType.WriteString("Open");
    FieldDataSerializer::SerializeDataChunk(
        FieldDataSerializer::SerializeObject(engine::ValueTypeOf<float>(), &wrong).Value(),
        wrongType);
    // Announces a chunk of 1000 bytes and then ends, so the length has to be checked against the
    // remaining data.
    engine::BinaryWriter oversized;
    (void)oversized.WriteString("Open");
    oversized.WriteInt32(1000);

    // The expected text is a part that the error message must contain, not the whole message.
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"not Base64", "**", ""},
        {"a member twice", engine::Base64Encode(twice.Bytes()), "occurs twice"},
        {"a float for a bool", engine::Base64Encode(wrongType.Bytes()), "member 'Open'"},
        {"a chunk longer than the data", engine::Base64Encode(oversized.Bytes()), "1000"},
    };
    // One crate serves all the cases, so a value applied by an earlier case would still be visible
    // after the loop.
    for (const Case& c : cases) {
        auto status = ComponentSerializer::DeserializeComponentFromString(crate, c.text);
        ASSERT_FALSE(status.Ok()) << c.name;
        EXPECT_NE(status.Error().Message().find(c.expected), std::string::npos)
            << c.name << ": " << status.Error().Message();
    }
    // The payload with the repeated name stores true both times. Open being false therefore means
    // that the first occurrence was not applied before the second was noticed.
    EXPECT_FALSE(crate.Open) << "a failed read leaves the member";
}

TEST_F(Checkpoints, AGateCollectsDownToTheNextGate) {
    GameObject& root = Make("Root");
    root.AddComponent<Marker>();
    GameObject& child = Make("Child", &root);
    child.AddComponent<Crate>();
    GameObject& inner = Make("Inner", &root);
    // This gate cuts off its own subtree: the crate on Deep belongs to the inner gate and must be
    // missing from the root's list.
    inner.AddComponent<SerializationGate>();
    Make("Deep", &inner).AddComponent<Crate>();
    SerializationGate& gate = root.AddComponent<SerializationGate>();
    // Collects from the gate's own object first and then from the children, giving the marker and
    // then the child's crate. The gate components themselves are not collected.
    gate.CollectComponents();
    ASSERT_EQ(gate.Components.size(), 2u);
    EXPECT_EQ(&gate.Components[0]->GetGameObject(), &root);
    EXPECT_EQ(&gate.Components[1]->GetGameObject(), &child);
}

// The entry of a component destroyed after collection keeps its place in the
// record but names nothing: empty object, type and data, not enabled.
TEST_F(Checkpoints, AComponentDestroyedSinceCollectionIsAnEmptyEntry) {
    GameObject& root = Make("Root");
    root.AddComponent<Marker>();
    Crate& crate = Make("Child", &root).AddComponent<Crate>();
    SerializationGate& gate = root.AddComponent<SerializationGate>();
    gate.CollectComponents();
    ASSERT_EQ(gate.Components.size(), 2u);
    // Takes effect at once, after the gate has built its list, so the record is written while one
    // collected component no longer exists.
    world.DestroyImmediate(&crate);

    engine::BinaryWriter writer;
    ASSERT_TRUE(gate.SerializeInstance(writer).Ok());
    const std::vector<std::byte> bytes = writer.TakeBytes();
    engine::BinaryReader reader(bytes);
    std::int32_t count = 0;
    ASSERT_TRUE(reader.ReadInt32(count));
    // The count includes the destroyed component; a reader can then rely on exactly that many
    // entries following.
    EXPECT_EQ(count, 2);
    struct Expected {
        const char* objectName;
        const char* type;
        bool enabled;
    };
    // A component on the gate's own object is recorded under the name PrefabRoot and not under the
    // object's name, here Root, so these entries do not depend on what that object is called.
    for (const Expected& expected :
         {Expected{"PrefabRoot", "Test.Save.Marker", true}, Expected{"", "", false}}) {
        SCOPED_TRACE(expected.objectName);
        std::string objectName;
        std::string type;
        // Starts as the opposite of the expected value, and data starts as \"unread\", so a read
        // that reports success without storing anything fails the comparisons.
        bool enabled = !expected.enabled;
        std::string data = "unread";
        // These four reads follow the layout of an entry: object name, type name, enabled flag,
        // data text. The fields carry no tags, so the order has to match the writer's.
        ASSERT_TRUE(reader.ReadString(objectName));
        ASSERT_TRUE(reader.ReadString(type));
        ASSERT_TRUE(reader.ReadBool(enabled));
        ASSERT_TRUE(reader.ReadString(data));
        EXPECT_EQ(objectName, expected.objectName);
        EXPECT_EQ(type, expected.type);
        EXPECT_EQ(enabled, expected.enabled);
        EXPECT_EQ(data, "");  // a marker has no stored members: an empty payload
    }
    // Nothing may follow the last entry, since in a level file the next gate's record begins right
    // there.
    EXPECT_TRUE(reader.AtEnd());
}

// A level: gate 0 on "Guard" (a crate on a child "Body" and a marker on the
// gate's object), gate 1 on "Door" (a crate on the gate's object).
class LevelCheckpoints : public Checkpoints {
protected:
    void SetUp() override {
        // Runs first because the base prepares the surrogates and clears the load list that the
        // level tests compare.
        Checkpoints::SetUp();
        // Gates are restored into the scene that holds the level driver; it
        // stays disabled, so the level is never prepared.
        Make("Level").AddComponent<Ostrel::GameManager>().SetEnabled(false);
        GameObject& guard = Make("Guard");
        guard.AddComponent<Marker>();
        body = &Make("Body", &guard).AddComponent<Crate>();
        guardGate = &guard.AddComponent<SerializationGate>();
        // The ids tie a record in the file to a gate in the scene, so they are fixed here and not
        // left to the run-time numbering.
        guardGate->myID = 0;
        GameObject& door = Make("Door");
        doorCrate = &door.AddComponent<Crate>();
        doorGate = &door.AddComponent<SerializationGate>();
        doorGate->myID = 1;
        // Lets one frame pass before collecting. Tests expect the load list to be still empty
        // after it, so OnLoad belongs to a restore and not to a component's start.
        world.Step(1.0f / 30);
        // Must come after the components are added and before Save, as a gate writes what it
        // collected and does not search again.
        for (SerializationGate* g : {guardGate, doorGate}) {
            g->CollectComponents();
        }
    }

    // Returns a value, so it uses EXPECT, because the ASSERT macros need a void function. The
    // conditional reads the error message only when there is an error.
    std::vector<std::byte> Save() {
        engine::BinaryWriter writer;
        auto status = SaveManager::SerializeScene(writer);
        EXPECT_TRUE(status.Ok()) << (status.Ok() ? "" : status.Error().Message());
        return writer.TakeBytes();
    }

    // The name given to the reader appears in error messages, which the damaged-file test checks.
    // The status is returned unchecked so that tests can expect a failure.
    engine::SerialStatus Restore(const std::vector<std::byte>& bytes) {
        engine::BinaryReader reader(bytes, "save_1.data");
        return SaveManager::DeserializeScene(reader);
    }

    // Borrowed pointers, set in SetUp; the world owns the components and the objects they sit on.
    Crate* body = nullptr;
    Crate* doorCrate = nullptr;
    SerializationGate* guardGate = nullptr;
    SerializationGate* doorGate = nullptr;
};

TEST_F(Checkpoints, GatesMadeWithoutAnIdTakeDistinctRunTimeIds) {
    // No id is assigned to either gate, so both take one from the run-time range. Distinct ids are
    // needed because a record is matched to its gate by id.
    auto& first = Make("Made 1").AddComponent<SerializationGate>();
    auto& second = Make("Made 2").AddComponent<SerializationGate>();
    EXPECT_GE(first.myID, SerializationGate::kFirstRuntimeId);
    EXPECT_GE(second.myID, SerializationGate::kFirstRuntimeId);
    EXPECT_NE(first.myID, second.myID);

    // The two \"id\" entries number the object and the component within the document; the gate's
    // own id is the field myID.
    const auto authored = nlohmann::json::parse(
        R"({"id": 1, "name": "Door", "components": [
              {"id": 2, "type": "SerializationGate", "fields": {"myID": 7}}]})");
    engine::ObjectBuilder builder(world, *world.ActiveScene(), "level.json");
    GameObject* door = builder.BuildObjectTree(authored, nullptr);
    builder.Finish();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetComponent<SerializationGate>()->myID, 7) << "an authored id stays";
}

TEST_F(LevelCheckpoints, ALevelWithoutGatesIsFourBytes) {
    // Two separate ways to keep a gate out of the file: an inactive object and the DontSerialize
    // flag. With both gates out, what remains is an int32 count of zero, without ids or records.
    guardGate->GetGameObject().SetActive(false);
    doorGate->DontSerialize = true;
    const auto bytes = Save();
    EXPECT_EQ(bytes, (std::vector<std::byte>(4, std::byte{0})));
    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_TRUE(Loads().empty());
    EXPECT_FALSE(guardGate->GetGameObject().ActiveSelf())
        << "gates not in the file keep their state";
}

TEST_F(LevelCheckpoints, RestoreAppliesEveryRecordThenActivatesAndLoadsGateByGate) {
    body->Health = 12;
    doorCrate->Open = true;
    const auto bytes = Save();
    // The values are changed after the save, and the guard is switched off after it too, so its
    // record is in the file and each check below depends on the restore.
    body->Health = 100;
    doorCrate->Open = false;
    guardGate->GetGameObject().SetActive(false);

    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_EQ(body->Health, 12);
    EXPECT_TRUE(doorCrate->Open);
    EXPECT_TRUE(guardGate->GetGameObject().ActiveSelf()) << "a restored gate's object is activated";
    // Gates load in file order, and within a gate the order is that of collection: the marker on
    // the guard itself, then the crate on its child, then the door.
    const std::vector<std::string> expected{"Guard:Marker", "Body:OnLoad", "Door:OnLoad"};
    EXPECT_EQ(Loads(), expected);
}

// The gate ids of a level checkpoint and, for each gate, the object names of
// its record's entries, in file order.
std::vector<std::pair<std::int32_t, std::vector<std::string>>> GateEntries(
    const std::vector<std::byte>& bytes) {
    // A level file starts with the gate count, then lists the ids together, and then holds the
    // records in the same order. With two gates the count takes bytes 0 to 3, the ids 4 to 11, and
    // the first record starts at 12.
    engine::BinaryReader reader(bytes);
    std::int32_t count = 0;
    EXPECT_TRUE(reader.ReadInt32(count));
    std::vector<std::pair<std::int32_t, std::vector<std::string>>> gates(
        static_cast<std::size_t>(count));
    for (auto& gate : gates) {
        EXPECT_TRUE(reader.ReadInt32(gate.first));
    }
    // A second pass is needed because the first record begins after the last id. Records have no
    // length in front, so each must be read to its end to reach the next.
    for (auto& gate : gates) {
        std::int32_t entries = 0;
        EXPECT_TRUE(reader.ReadInt32(entries));
        for (std::int32_t i = 0; i < entries; ++i) {
            std::string object;
            std::string type;
            bool enabled = false;
            std::string data;
            // The && operators fix the order of the reads and stop at the first that fails.
            EXPECT_TRUE(reader.ReadString(object) && reader.ReadString(type) &&
                        reader.ReadBool(enabled) && reader.ReadString(data));
            gate.second.push_back(object);
        }
    }
    EXPECT_TRUE(reader.AtEnd());
    return gates;
}

// Three gates: "Inner", a gate of its own below the guard's, is written under
// its own id and not in the guard's record; the door's object, switched off
// after the save, is switched on by the restore.
TEST_F(LevelCheckpoints, AThreeGateLevelRoundTripsWithTheNestedGateApart) {
    GameObject& inner = Make("Inner", &guardGate->GetGameObject());
    Crate& deep = Make("Deep", &inner).AddComponent<Crate>();
    SerializationGate& innerGate = inner.AddComponent<SerializationGate>();
    innerGate.myID = 2;
    // Collects again, as the fixture did so before Inner existed. The guard's new list must still
    // leave Deep out.
    for (SerializationGate* g : {guardGate, &innerGate, doorGate}) {
        g->CollectComponents();
    }
    body->Health = 12;
    deep.Health = 3;
    deep.Items = {{"key_blue", 1}};
    doorCrate->Open = true;
    const auto bytes = Save();
    // The order 0, 2, 1 is neither by id nor by creation: Inner was made last, but as a child of
    // Guard it comes before Door. Crates on a gate's own object appear as PrefabRoot.
    const std::vector<std::pair<std::int32_t, std::vector<std::string>>> expected{
        {0, {"PrefabRoot", "Body"}}, {2, {"Deep"}}, {1, {"PrefabRoot"}}};
    EXPECT_EQ(GateEntries(bytes), expected);

    body->Health = 100;
    deep.Health = 100;
    deep.Items.clear();
    doorCrate->Open = false;
    doorGate->GetGameObject().SetActive(false);
    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_EQ(body->Health, 12);
    EXPECT_EQ(deep.Health, 3);
    EXPECT_EQ(deep.Items, (std::vector<Supply>{{"key_blue", 1}}));
    EXPECT_TRUE(doorCrate->Open);
    EXPECT_TRUE(doorGate->GetGameObject().ActiveSelf());
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Guard:Marker", "Body:OnLoad", "Deep:OnLoad",
                                                 "Door:OnLoad"}));
}

TEST_F(LevelCheckpoints, MissingGatesObjectsAndComponentsAreSkippedAndTheRestRestored) {
    body->Health = 12;
    doorCrate->Open = true;
    const auto bytes = Save();
    body->Health = 100;
    doorCrate->Open = false;
    // Id 0 in the file now matches no gate. Its record must still be read through, because the
    // door's record can be reached only past its end.
    guardGate->myID = 7;  // its record has no gate now
    // Entries find their object by name, so renaming the child is enough to lose it. This shows in
    // the second restore, once the gate itself is found again.
    body->GetGameObject().SetName("Renamed");

    LogCapture log;
    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ненашли serializationGate на сцене с ID = 0"));
    EXPECT_TRUE(doorCrate->Open);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Door:OnLoad"}));

    // The gate is found again, but its child is not: that entry alone is skipped.
    guardGate->myID = 0;
    // Drops the door's entry from the first restore, so the next comparison covers the second one
    // alone.
    Loads().clear();
    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "В префабе не найден обьект Body"));
    EXPECT_EQ(body->Health, 100);
    // \"Renamed\" is in the list although its entry was skipped: loading goes through the gate's
    // collected components and not through the entries of the record.
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Guard:Marker", "Renamed:OnLoad", "Door:OnLoad"}))
        << "the gate still activates and all its components still load";
}

TEST_F(LevelCheckpoints, ADamagedFileEndsTheRestoreBeforeAnyActivation) {
    doorCrate->Open = true;
    const auto bytes = Save();
    doorCrate->Open = false;
    guardGate->GetGameObject().SetActive(false);

    // Three bytes less damages the last record, the door's, while the guard's is intact. The guard
    // must still stay inactive and unloaded, so activation waits until the whole file has been
    // read.
    std::vector<std::byte> truncated(bytes.begin(), bytes.end() - 3);
    auto cut = Restore(truncated);
    ASSERT_FALSE(cut.Ok());
    EXPECT_NE(cut.Error().Message().find("save_1.data"), std::string::npos);
    EXPECT_TRUE(Loads().empty());
    EXPECT_FALSE(guardGate->GetGameObject().ActiveSelf());

    // The count is stored low byte first. Overwriting the two low bytes of 2 with 0xFF gives 65535
    // gates, far more than the file could hold.
    std::vector<std::byte> huge = bytes;
    huge[0] = std::byte{0xFF};
    huge[1] = std::byte{0xFF};
    ASSERT_FALSE(Restore(huge).Ok()) << "a gate count the bytes cannot hold";
    // An entry count beyond the bytes left, in the first record (after N and two ids).
    std::vector<std::byte> entries = bytes;
    // Offset 12 is 4 bytes of count plus two ids of 4 bytes. The bytes 00 00 10 and the unchanged
    // 00 after them read as 0x00100000, or 1048576 entries.
    entries[12] = std::byte{0x00};
    entries[13] = std::byte{0x00};
    entries[14] = std::byte{0x10};
    auto oversized = Restore(entries);
    ASSERT_FALSE(oversized.Ok());
    EXPECT_NE(oversized.Error().Message().find("more than the bytes left"), std::string::npos);
}

}  // namespace
}  // namespace Ostrel::GameSave

namespace Ostrel::GameSave {
namespace {

// Writes and reads its own bytes instead of having registered members stored. It needs no type
// registration here, and its stream holds the bare value without a name or a flag.
class Counter final : public ASaveSerializable {
public:
    std::int32_t value = 0;
    void Serialize(engine::BinaryWriter& writer) override { writer.WriteInt32(value); }
    engine::SerialStatus Deserialize(engine::BinaryReader& reader) override {
        // A short read passes on the reader's error; the empty status returned otherwise means
        // success.
        if (!reader.ReadInt32(value)) {
            return reader.Error();
        }
        return {};
    }
};

TEST(SelfSerializing, BytesAndTextRunTheComponentsOwnWriterAndReader) {
    engine::World world;
    Counter& counter = world.CreateGameObject("Counter").AddComponent<Counter>();
    // Four different bytes make the order visible: the lowest, 4, has to come first.
    counter.value = 0x01020304;
    EXPECT_EQ(counter.SerializeToBytes(),
              (std::vector<std::byte>{std::byte{4}, std::byte{3}, std::byte{2}, std::byte{1}}));
    const std::string text = counter.SerializeToString();
    counter.value = 0;
    ASSERT_TRUE(counter.DeserializeFromString(text).Ok());
    EXPECT_EQ(counter.value, 0x01020304);
    // This text is valid Base64 for a single byte, so the failure comes from the component's own
    // Deserialize. The next text contains characters outside the alphabet and fails while
    // decoding.
    EXPECT_FALSE(counter.DeserializeFromString("AQ==").Ok()) << "one byte is not an int32";
    EXPECT_FALSE(counter.DeserializeFromString("@@").Ok());
}

}  // namespace
}  // namespace Ostrel::GameSave

namespace Ostrel::GameSave {
namespace {

TEST_F(Checkpoints, TheGameTimeTravelsInTheTimeManagersPayload) {
    auto& manager = Make("Time").AddComponent<Ostrel::Engine::TimeManager>();
    // GameTime is static, yet it is saved and restored through the payload of a TimeManager
    // instance.
    Ostrel::Engine::TimeManager::GameTime = 42.5f;
    auto payload = ComponentSavedSerializer::SerializeComponent(manager);
    ASSERT_TRUE(payload.Ok());
    EXPECT_EQ(PayloadNames(payload.Value()), (std::vector<std::string>{"GameTime"}));
    Ostrel::Engine::TimeManager::GameTime = 1.0f;
    ASSERT_TRUE(ComponentSavedSerializer::DeserializeComponent(manager, payload.Value()).Ok());
    EXPECT_EQ(Ostrel::Engine::TimeManager::GameTime, 42.5f);
    // The static value outlives this test's world, so it is put back to keep 42.5 from leaking
    // into later tests.
    Ostrel::Engine::TimeManager::GameTime = 0.0f;
}

}  // namespace
}  // namespace Ostrel::GameSave

namespace Ostrel::GameSave {
namespace {

// Small enough for its payload to be written out by hand. The defaults, true and 5, are the values
// spelled out in the expected bytes.
class Hatch final : public engine::Behaviour, public ISaved {
public:
    bool Open = true;
    std::int32_t Count = 5;
    void OnLoad() override {}
};

const bool kHatchRegistered = [] {
    engine::RegisterType<Hatch>("Test.Save.Hatch")
        .Base<engine::Behaviour>()
        .Field("Open", &Hatch::Open, engine::kSaved)
        .Field("Count", &Hatch::Count, engine::kSaved);
    return true;
}();

// Bytes of a text, for the table below.
void Append(std::vector<std::uint8_t>& out, std::string_view text) {
    // Adds the characters alone; the length byte in front of a text is the caller's job.
    out.insert(out.end(), text.begin(), text.end());
}

// One member's value chunk: the flag 1, then a stream holding the boxed
// primitive: the header (root 1, header -1, version 1.0), a system class
// record with members and types ("System.<type>" with the one primitive
// member "m_value"), the value, the end.
std::vector<std::uint8_t> BoxedChunk(std::string_view type, std::uint8_t code,
                                     std::vector<std::uint8_t> value) {
    std::vector<std::uint8_t> c = {0x01,  // a value follows
                                   0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // header
                                   0x04, 0x01, 0x00, 0x00, 0x00};                   // record, id 1
    // One byte is enough for the length as long as the name is shorter than 128 characters; longer
    // texts would need a second length byte in this format.
    c.push_back(static_cast<std::uint8_t>(type.size()));
    Append(c, type);
    c.insert(c.end(), {0x01, 0x00, 0x00, 0x00, 0x07});  // one member, "m_value"
    Append(c, "m_value");
    c.insert(c.end(), {0x00, code});  // a primitive of that code
    c.insert(c.end(), value.begin(), value.end());
    c.push_back(0x0B);  // the end of the stream
    return c;
}

TEST_F(Checkpoints, ATwoMemberPayloadIsByteForByteTheLayout) {
    Hatch& hatch = Make("Hatch").AddComponent<Hatch>();
    const auto open = BoxedChunk("System.Boolean", 0x01, {0x01});
    const auto count = BoxedChunk("System.Int32", 0x08, {0x05, 0x00, 0x00, 0x00});
    std::vector<std::uint8_t> expected = {0x04};
    Append(expected, "Open");
    // The chunk length is an int32, low byte first. Both chunks are shorter than 256 bytes, so the
    // three upper bytes are zero.
    expected.insert(expected.end(), {static_cast<std::uint8_t>(open.size()), 0x00, 0x00, 0x00});
    expected.insert(expected.end(), open.begin(), open.end());
    expected.push_back(0x05);
    Append(expected, "Count");
    expected.insert(expected.end(), {static_cast<std::uint8_t>(count.size()), 0x00, 0x00, 0x00});
    expected.insert(expected.end(), count.begin(), count.end());
    // 1 flag, 17 header, 5 record start, 1 + 14 type name, 5 + 7 member part, 2 type bytes, 1
    // value and 1 end byte make 54. Int32 has a name two characters shorter and a value three
    // bytes longer, giving 55.
    ASSERT_EQ(open.size(), 54u);
    ASSERT_EQ(count.size(), 55u);

    auto payload = ComponentSavedSerializer::SerializeComponent(hatch);
    ASSERT_TRUE(payload.Ok());
    std::vector<std::uint8_t> written;
    for (std::byte b : payload.Value()) {
        written.push_back(static_cast<std::uint8_t>(b));
    }
    EXPECT_EQ(written, expected);

    // Moves both members off the stored values, then restores from the hand-built bytes and not
    // from the writer's output, so reader and writer are held to the layout separately.
    hatch.Open = false;
    hatch.Count = 0;
    std::vector<std::byte> bytes;
    for (std::uint8_t b : expected) {
        bytes.push_back(std::byte{b});
    }
    ASSERT_TRUE(ComponentSavedSerializer::DeserializeComponent(hatch, bytes).Ok());
    EXPECT_TRUE(hatch.Open);
    EXPECT_EQ(hatch.Count, 5);
}

}  // namespace
}  // namespace Ostrel::GameSave
