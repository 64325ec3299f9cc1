// The payload of one checkpoint component: its stored members, their value
// chunks, and the component text that carries them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"
#include "engine/serialization/Base64.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "game/framework/app/TimeManager.h"
#include "game/framework/save/ASaveSerializable.h"
#include "game/framework/save/ComponentSavedSerializer.h"
#include "game/framework/save/ComponentSerializer.h"
#include "game/framework/save/FieldDataSerializer.h"
#include "game/framework/save/SerializationGate.h"
#include "tests/game/framework/save/CheckpointFixture.h"

namespace Ostrel::GameSave::CheckpointTests {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// The member names of a payload, in order.
std::vector<std::string> PayloadNames(const std::vector<std::byte>& payload) {
    std::vector<std::string> names;
    engine::BinaryReader reader(payload);
    // A payload carries no count of its members, so its end is simply the end of the bytes. Each
    // round takes one name and one chunk, and an empty payload gives an empty list.
    while (!reader.AtEnd()) {
        std::string name;
        EXPECT_TRUE(reader.ReadString(name));
        // The value itself is dropped, but its chunk has to be read: that moves the reader past
        // the length and the bytes to where the next name starts.
        auto chunk = FieldDataSerializer::DeserializeDataChunk(reader);
        EXPECT_TRUE(chunk.Ok());
        names.push_back(name);
    }
    return names;
}

TEST_F(Checkpoints, PayloadHoldsFieldsThenPropertiesOwnTypeFirst) {
    GameObject& object = Make("Crate");
    Crate& crate = object.AddComponent<Crate>();
    auto payload = ComponentSavedSerializer::SerializeComponent(crate);
    ASSERT_TRUE(payload.Ok()) << payload.Error().Message();
    // Two orders are nested here. The fields come first, with the crate's own Open, Spot, Target
    // and Items ahead of the inherited Health, and then come the properties Stunned and Weight. A
    // new stored member or a changed registration order shows up as a difference in this list.
    EXPECT_EQ(PayloadNames(payload.Value()),
              (std::vector<std::string>{"Open", "Spot", "Target", "Items", "Health", "Stunned",
                                        "Weight"}))
        << "the base's private flag is left out";

    // The same base type, now as the component itself. Health is written as before, and the
    // private flag that a derived crate leaves out is written too, so what is stored depends on
    // the concrete type that is saved.
    CrateBase& base = Make("Base").AddComponent<CrateBase>();
    auto own = ComponentSavedSerializer::SerializeComponent(base);
    ASSERT_TRUE(own.Ok());
    EXPECT_EQ(PayloadNames(own.Value()), (std::vector<std::string>{"Health", "SecretFlag"}))
        << "the declaring type writes its own private member";

    Marker& marker = Make("Marker").AddComponent<Marker>();
    auto empty = ComponentSavedSerializer::SerializeComponentToString(marker);
    ASSERT_TRUE(empty.Ok());
    EXPECT_EQ(empty.Value(), "") << "no stored members: the empty text";
}

TEST_F(Checkpoints, MembersSurviveTheComponentText) {
    Crate& saved = Make("A").AddComponent<Crate>();
    saved.Open = true;
    saved.Health = 37.5f;
    saved.Spot = Vector3(1, 2, 3);
    saved.Items = {{"key_red", 1}, {"ammo", 30}};
    saved.SetStunned(true);
    auto text = ComponentSerializer::SerializeComponentToString(saved);
    ASSERT_TRUE(text.Ok()) << text.Error().Message();
    // This serializer returns an optional text inside the result, so success alone does not mean
    // there is a text to dereference.
    ASSERT_TRUE(text.Value().has_value());

    // The text is read into a second crate, so a matching value must have come through the text
    // and cannot be left over from the saved object.
    Crate& restored = Make("B").AddComponent<Crate>();
    LogCapture log;
    ASSERT_TRUE(ComponentSerializer::DeserializeComponentFromString(restored, *text.Value()).Ok());
    EXPECT_TRUE(restored.Open);
    EXPECT_EQ(restored.Health, 37.5f);
    EXPECT_EQ(restored.Spot, Vector3(1, 2, 3));
    EXPECT_EQ(restored.Items, saved.Items);
    EXPECT_TRUE(restored.Stunned());
    // Weight is written with the other members but cannot be set on reading. The reader notes that
    // at info level and goes on, and the restore as a whole still succeeds.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Contains an unsettable Property: Weight"));
}

TEST_F(Checkpoints, AnEmptyReferenceIsNoValueAndAHeldOneFailsTheSave) {
    Crate& crate = Make("Crate").AddComponent<Crate>();
    std::string text;
    {
        // The capture lives in a block of its own, so the count covers just the save with the
        // empty reference and not the failing one below.
        LogCapture log;
        auto empty = ComponentSavedSerializer::SerializeComponentToString(crate);
        ASSERT_TRUE(empty.Ok());
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "an empty reference is no value, no error";
        // Kept for the last step, where the text of a crate without a target is read back into a
        // crate that has one.
        text = empty.Value();
    }
    crate.Target = Ref<GameObject>(&Make("Somebody"));
    auto held = ComponentSavedSerializer::SerializeComponentToString(crate);
    ASSERT_FALSE(held.Ok()) << "a member lost is no successful save";
    // The error has to name the member with its object and type, and also the type of the value
    // that had no handler, so that the failing field can be found from the message alone.
    for (const char* part : {"member 'Target' of Crate (Test.Save.Crate)",
                             "No serialization handler was found for nonSerializable type: "
                             "GameObject"}) {
        EXPECT_NE(held.Error().Message().find(part), std::string::npos) << held.Error().Message();
    }
    // The gate sits on the crate's own object and collects it, so the component's failure has to
    // travel up through the gate's record. It is not turned into an empty entry, as happens for a
    // destroyed component.
    SerializationGate& gate = crate.GetGameObject().AddComponent<SerializationGate>();
    gate.CollectComponents();
    engine::BinaryWriter writer;
    EXPECT_FALSE(gate.SerializeInstance(writer).Ok()) << "the gate record fails with it";

    // Target still refers to an object at this point. It ends up empty because the stored "no
    // value" is applied to the member, not because the member is skipped.
    ASSERT_TRUE(ComponentSavedSerializer::DeserializeComponentFromString(crate, text).Ok());
    EXPECT_FALSE(crate.Target) << "flag 0 restores none";
}

// Records with a reference field kept for the run: marked not stored, the
// record is stored without it; unmarked, the member cannot be stored and the
// save says which field is to blame.
struct Escort {
    std::int32_t Count = 0;
    // Registered as authored and not stored: a scene file can set it, but a checkpoint passes over
    // it.
    Ref<GameObject> Leader;
};
struct Loose {
    std::int32_t Count = 0;
    // Registered as authored without the not-stored mark, which makes every record of this type
    // impossible to save.
    Ref<GameObject> Owner;
};

// Holds the storable record both directly and as list elements, so the unstored field has to be
// passed over on both paths.
class Convoy final : public engine::Behaviour, public ISaved {
public:
    Escort Lead;
    std::vector<Escort> Rear;
    void OnLoad() override {}
};

class Stray final : public engine::Behaviour, public ISaved {
public:
    Loose Spare;
    void OnLoad() override {}
};

// The flag exists for its initializer, which registers the types during static initialization,
// before the test bodies run. The names given here are the ones that appear in payloads and error
// messages, so the tests below depend on their exact spelling.
const bool kConvoyRegistered = [] {
    engine::RegisterType<Escort>("Test.Save.Escort")
        .Field("Count", &Escort::Count, engine::kSaved)
        .Field("Leader", &Escort::Leader, engine::kAuthored | engine::kNotStored);
    engine::RegisterType<Loose>("Test.Save.Loose")
        .Field("Count", &Loose::Count, engine::kSaved)
        .Field("Owner", &Loose::Owner, engine::kAuthored);
    engine::RegisterType<Convoy>("Test.Save.Convoy")
        .Base<engine::Behaviour>()
        .Field("Lead", &Convoy::Lead, engine::kSaved)
        .Field("Rear", &Convoy::Rear, engine::kSaved);
    engine::RegisterType<Stray>("Test.Save.Stray")
        .Base<engine::Behaviour>()
        .Field("Spare", &Stray::Spare, engine::kSaved);
    return true;
}();

TEST_F(Checkpoints, ARecordsReferenceFieldIsLeftOutOnlyWhenMarkedNotStored) {
    GameObject& leader = Make("Leader");
    Convoy& convoy = Make("Convoy").AddComponent<Convoy>();
    convoy.Lead = {4, Ref<GameObject>(&leader)};
    convoy.Rear = {{2, Ref<GameObject>(&leader)}, {5, {}}};
    auto text = ComponentSavedSerializer::SerializeComponentToString(convoy);
    ASSERT_TRUE(text.Ok()) << text.Error().Message();
    // Both members are reset first, so the 4 and the two list elements checked below can come only
    // from the text.
    convoy.Lead = {};
    convoy.Rear.clear();
    ASSERT_TRUE(
        ComponentSavedSerializer::DeserializeComponentFromString(convoy, text.Value()).Ok());
    EXPECT_EQ(convoy.Lead.Count, 4) << "the record is stored without its reference";
    ASSERT_EQ(convoy.Rear.size(), 2u);
    EXPECT_EQ(convoy.Rear[0].Count, 2);
    EXPECT_EQ(convoy.Rear[1].Count, 5);

    Stray& stray = Make("Stray").AddComponent<Stray>();
    // Owner is left empty and the save fails all the same. The refusal follows from how the field
    // is registered, not from what it holds, unlike an empty reference that is itself a
    // component's member, which is stored as no value.
    stray.Spare.Count = 9;
    auto lost = ComponentSavedSerializer::SerializeComponent(stray);
    ASSERT_FALSE(lost.Ok()) << "an empty member written for it would lose the count";
    for (const char* part : {"member 'Spare' of Stray (Test.Save.Stray)",
                             "field 'Owner' of Test.Save.Loose", "kNotStored"}) {
        EXPECT_NE(lost.Error().Message().find(part), std::string::npos) << lost.Error().Message();
    }
}

TEST_F(Checkpoints, VectorsGoThroughTheirSurrogate) {
    const Vector3 spot(4, 5, 6);
    auto chunk = FieldDataSerializer::SerializeObject(engine::ValueTypeOf<Vector3>(), &spot);
    ASSERT_TRUE(chunk.Ok());
    // The first byte of a chunk is the flag that a value follows. The object stream starts after
    // it, which is why the graph is read from offset 1, while the chunk reader further down is
    // given all the bytes, flag included.
    ASSERT_EQ(chunk.Value().front(), std::byte{1});
    auto graph = engine::nrbf::ReadGraph(std::span(chunk.Value()).subspan(1));
    ASSERT_TRUE(graph.Ok());
    std::vector<std::string> members;
    for (const auto& m : graph.Value().root.AsRecord()->members) {
        members.push_back(m.name);
    }
    // The stored record has exactly the three coordinates in this order. Any further member of the
    // vector type would show up here.
    EXPECT_EQ(members, (std::vector<std::string>{"x", "y", "z"}));
    Vector3 back;
    ASSERT_TRUE(
        FieldDataSerializer::DeserealizeChunk(engine::ValueTypeOf<Vector3>(), chunk.Value(), &back)
            .Ok());
    EXPECT_EQ(back, spot);
}

TEST_F(Checkpoints, AnOlderPayloadRestoresWhatItHas) {
    // Written by a version whose crate had "Open" and "Removed" and no "Health".
    engine::BinaryWriter writer;
    const bool open = true;
    // This member comes first in the payload on purpose for the check: Open is reached only if the
    // reader steps over the whole chunk of a name the crate does not have.
    const std::int32_t removed = 3;
    (void)writer.WriteString("Removed");
    FieldDataSerializer::SerializeDataChunk(
        FieldDataSerializer::SerializeObject(engine::ValueTypeOf<std::int32_t>(), &removed).Value(),
        writer);
    (void)writer.WriteString("Open");
    FieldDataSerializer::SerializeDataChunk(
        FieldDataSerializer::SerializeObject(engine::ValueTypeOf<bool>(), &open).Value(), writer);

    Crate& crate = Make("Crate").AddComponent<Crate>();
    // A value that is not in the payload, so that a reset of members missing from the file would
    // be noticed.
    crate.Health = 55;
    ASSERT_TRUE(ComponentSavedSerializer::DeserializeComponent(crate, writer.Bytes()).Ok());
    EXPECT_TRUE(crate.Open);
    EXPECT_EQ(crate.Health, 55) << "a member new since the file keeps its value";
}

TEST_F(Checkpoints, UnreadableComponentTextsAreErrors) {
    Crate& crate = Make("Crate").AddComponent<Crate>();
    const bool value = true;
    auto chunk = FieldDataSerializer::SerializeObject(engine::ValueTypeOf<bool>(), &value).Value();
    // Both entries are valid and equal. The repeated name alone makes the payload an error,
    // whatever the values are.
    engine::BinaryWriter twice;
    for (int i = 0; i < 2; ++i) {
        (void)twice.WriteString("Open");
        FieldDataSerializer::SerializeDataChunk(chunk, twice);
    }
    const float wrong = 1.5f;
    // The chunk is well formed, but it holds a float where the member is a bool. The value is
    // refused, not converted, and the message names the member.
    engine::BinaryWriter wrongType;
    (void)wrongType.WriteString("Open");
    FieldDataSerializer::SerializeDataChunk(
        FieldDataSerializer::SerializeObject(engine::ValueTypeOf<float>(), &wrong).Value(),
        wrongType);
    // The length promises 1000 bytes and none follow, so it must be checked against the bytes left
    // before the chunk is read.
    engine::BinaryWriter oversized;
    (void)oversized.WriteString("Open");
    oversized.WriteInt32(1000);

    struct Case {
        const char* name;
        std::string text;
        // A fragment that the error message has to contain.
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"not Base64", "**", ""},
        {"a member twice", engine::Base64Encode(twice.Bytes()), "occurs twice"},
        {"a float for a bool", engine::Base64Encode(wrongType.Bytes()), "member 'Open'"},
        {"a chunk longer than the data", engine::Base64Encode(oversized.Bytes()), "1000"},
    };
    // The cases share one crate, so a value applied by any of them would still be visible in the
    // check after the loop.
    for (const Case& c : cases) {
        auto status = ComponentSerializer::DeserializeComponentFromString(crate, c.text);
        ASSERT_FALSE(status.Ok()) << c.name;
        EXPECT_NE(status.Error().Message().find(c.expected), std::string::npos)
            << c.name << ": " << status.Error().Message();
    }
    // This matters most for the repeated member: its first entry is a valid true, yet it must not
    // have been applied by the time the second one is found.
    EXPECT_FALSE(crate.Open) << "a failed read leaves the member";
}

// Writes its state by hand, with no member names, flags or chunk lengths, and needs no registered
// fields. The base class builds the byte and text forms on these two overrides, which must read
// and write the same layout.
class Counter final : public ASaveSerializable {
public:
    std::int32_t value = 0;
    void Serialize(engine::BinaryWriter& writer) override { writer.WriteInt32(value); }
    engine::SerialStatus Deserialize(engine::BinaryReader& reader) override {
        // A short read hands on the reader's own error, which is how the one-byte text in the test
        // below comes to fail.
        if (!reader.ReadInt32(value)) {
            return reader.Error();
        }
        return {};
    }
};

TEST(SelfSerializing, BytesAndTextRunTheComponentsOwnWriterAndReader) {
    engine::World world;
    Counter& counter = world.CreateGameObject("Counter").AddComponent<Counter>();
    // Four different bytes make the order visible: the int32 is written with its lowest byte
    // first, as 4, 3, 2, 1.
    counter.value = 0x01020304;
    EXPECT_EQ(counter.SerializeToBytes(),
              (std::vector<std::byte>{std::byte{4}, std::byte{3}, std::byte{2}, std::byte{1}}));
    const std::string text = counter.SerializeToString();
    counter.value = 0;
    ASSERT_TRUE(counter.DeserializeFromString(text).Ok());
    EXPECT_EQ(counter.value, 0x01020304);
    // The two texts fail at different stages. This one decodes but leaves the component's reader
    // short of bytes, and the next is not Base64, so there is nothing to read.
    EXPECT_FALSE(counter.DeserializeFromString("AQ==").Ok()) << "one byte is not an int32";
    EXPECT_FALSE(counter.DeserializeFromString("@@").Ok());
}

TEST_F(Checkpoints, TheGameTimeTravelsInTheTimeManagersPayload) {
    auto& manager = Make("Time").AddComponent<Ostrel::Engine::TimeManager>();
    // GameTime is static, so the component only carries it into the payload: saving any manager
    // writes the shared time, and restoring one sets it for the whole process.
    Ostrel::Engine::TimeManager::GameTime = 42.5f;
    auto payload = ComponentSavedSerializer::SerializeComponent(manager);
    ASSERT_TRUE(payload.Ok());
    EXPECT_EQ(PayloadNames(payload.Value()), (std::vector<std::string>{"GameTime"}));
    Ostrel::Engine::TimeManager::GameTime = 1.0f;
    ASSERT_TRUE(ComponentSavedSerializer::DeserializeComponent(manager, payload.Value()).Ok());
    EXPECT_EQ(Ostrel::Engine::TimeManager::GameTime, 42.5f);
    // The static outlives this test's world, so it is set back to zero for the tests that run
    // after it.
    Ostrel::Engine::TimeManager::GameTime = 0.0f;
}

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
    out.insert(out.end(), text.begin(), text.end());
}

// One member's value chunk: the flag 1, then a stream holding the boxed
// primitive: the header (root 1, header -1, version 1.0), a system class
// record with members and types ("System.<type>" with the one primitive
// member "m_value"), the value, the end.
std::vector<std::uint8_t> BoxedChunk(std::string_view type, std::uint8_t code,
                                     std::vector<std::uint8_t> value) {
    // The flag takes 1 byte, the stream header 17 and the start of the class record 5, so 23 bytes
    // come before the type name.
    std::vector<std::uint8_t> c = {0x01,  // a value follows
                                   0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // header
                                   0x04, 0x01, 0x00, 0x00, 0x00};                   // record, id 1
    // Strings in the stream are preceded by their length, and one byte is enough for lengths below
    // 128.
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
    // A payload entry is the name's length and text, a four-byte chunk length with the lowest byte
    // first, and the chunk. The entries follow each other with no count or end mark.
    std::vector<std::uint8_t> expected = {0x04};
    Append(expected, "Open");
    // The length counts the whole chunk, its leading flag included. Only the low byte is filled
    // in, which holds for chunks shorter than 256 bytes.
    expected.insert(expected.end(), {static_cast<std::uint8_t>(open.size()), 0x00, 0x00, 0x00});
    expected.insert(expected.end(), open.begin(), open.end());
    expected.push_back(0x05);
    Append(expected, "Count");
    expected.insert(expected.end(), {static_cast<std::uint8_t>(count.size()), 0x00, 0x00, 0x00});
    expected.insert(expected.end(), count.begin(), count.end());
    // Worked out for the bool: 23 bytes up to the name, 1 + 14 for "System.Boolean", 5 + 7 for the
    // member count and "m_value", 2 for the type codes, 1 for the value and 1 for the end make 54.
    // The int32 has a name two bytes shorter and a value three bytes longer, so 55.
    ASSERT_EQ(open.size(), 54u);
    ASSERT_EQ(count.size(), 55u);

    auto payload = ComponentSavedSerializer::SerializeComponent(hatch);
    ASSERT_TRUE(payload.Ok());
    std::vector<std::uint8_t> written;
    for (std::byte b : payload.Value()) {
        written.push_back(static_cast<std::uint8_t>(b));
    }
    EXPECT_EQ(written, expected);

    // Both members are moved away from the stored values, so the checks at the end cannot pass on
    // what the hatch held before.
    hatch.Open = false;
    hatch.Count = 0;
    std::vector<std::byte> bytes;
    // The hand-built bytes are read back, not the ones just written, so the reader is held to the
    // layout independently of the writer.
    for (std::uint8_t b : expected) {
        bytes.push_back(std::byte{b});
    }
    ASSERT_TRUE(ComponentSavedSerializer::DeserializeComponent(hatch, bytes).Ok());
    EXPECT_TRUE(hatch.Open);
    EXPECT_EQ(hatch.Count, 5);
}

}  // namespace
}  // namespace Ostrel::GameSave::CheckpointTests
