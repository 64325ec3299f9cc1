/*
 * Checks how registered C++ types are turned into an NRBF object graph and back. Some tests stop
 * at the in-memory value, using ToGraphValue and FromGraphValue to inspect or hand-build the exact
 * shapes; others go on to bytes or a file with WriteObjectGraph, ReadObjectGraph and their file
 * variants. The types share one registration, whose flags decide which fields take part. The error
 * cases check that a refusal names the member, class or file concerned.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/GraphFields.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/GraphWriter.h"
#include "engine/serialization/nrbf/Shapes.h"

namespace engine {
namespace {

using nrbf::Value;

// The values have gaps and one is negative, so an enumerator stored by its position would be
// noticed: Wild comes third but must be stored as -2.
enum class Mode : std::int32_t { Quiet = 0, Loud = 3, Wild = -2 };

// The defaulted comparison lets whole vectors of items be compared at once in the round trip.
struct Item {
    std::string key;
    std::int32_t count = 0;
    friend bool operator==(const Item&, const Item&) = default;
};

// Gathers the value kinds that the tests send through the graph, with one field left out of
// storage. That field defaults to 7 while the sample sets 42, so a leak in either direction would
// show.
struct Everything {
    bool flag = false;
    std::int32_t number = 0;
    std::int64_t big = 0;
    std::uint8_t octet = 0;
    float single = 0;
    double precise = 0;
    std::string text;
    Mode mode = Mode::Quiet;
    Vector2 planar;
    Vector3 position;
    Vector4 tint4;
    Quaternion rotation;
    Color colour;
    std::vector<std::int32_t> numbers;
    std::vector<std::string> names;
    std::vector<Item> items;
    std::vector<Item> equipment;  // stored as an array
    std::array<float, 3> triple{};
    Item nested;
    std::int32_t authoredOnly = 7;  // not a stored field
};

// The defaults differ from the values the tests store, so a member that was absent from the stored
// record can be recognised afterwards.
struct Versioned {
    std::int32_t kept = 1;
    std::string added = "default";
};

// Serves as the target type of the Ref fields below; no instance is created in these tests.
class Holder : public Behaviour {};

// The reference is registered as saved, which makes the whole record impossible to store. Escort
// shows the counterpart, where references are marked as not stored.
struct WithReference {
    Ref<Holder> holder;
};

// Records that hold lists of their own type.
struct Branch {
    std::int32_t length = 0;
    std::vector<Branch> branches;
};
// Combines the self-reference of Branch with a saved reference. The check has to step over the
// recursion in links and still reach anchor.
struct Chain {
    std::vector<Chain> links;
    Ref<Holder> anchor;
};

// A stored record with a reference kept for the run only.
struct Escort {
    std::int32_t count = 0;
    Ref<Holder> leader;
    std::vector<Ref<Holder>> followers;
};

// Initialising this constant performs the registrations before the tests run; its value carries no
// information. The names given here become the class and member names of the stored graph, so
// Item::key is stored as "Key". Changing one changes the stored form.
const bool kRegistered = [] {
    RegisterType<Item>("Test.Graph.Item")
        .Field("Key", &Item::key, kSaved)
        .Field("Count", &Item::count, kSaved);
    RegisterType<Everything>("Test.Graph.Everything")
        .Field("flag", &Everything::flag, kSaved)
        .Field("number", &Everything::number, kSaved)
        .Field("big", &Everything::big, kSaved)
        .Field("octet", &Everything::octet, kSaved)
        .Field("single", &Everything::single, kSaved)
        .Field("precise", &Everything::precise, kSaved)
        .Field("text", &Everything::text, kSaved)
        .Field("mode", &Everything::mode, kSaved)
        .Field("planar", &Everything::planar, kSaved)
        .Field("position", &Everything::position, kSaved)
        .Field("tint4", &Everything::tint4, kSaved)
        .Field("rotation", &Everything::rotation, kSaved)
        .Field("colour", &Everything::colour, kSaved)
        .Field("numbers", &Everything::numbers, kSaved)
        .Field("names", &Everything::names, kSaved)
        .Field("items", &Everything::items, kSaved)
        .Field("equipment", &Everything::equipment, kSaved | kStoredAsArray)
        .Field("triple", &Everything::triple, kSaved)
        .Field("nested", &Everything::nested, kSaved)
        .Field("authoredOnly", &Everything::authoredOnly, kAuthored);
    RegisterType<Versioned>("Test.Graph.Versioned")
        .Field("kept", &Versioned::kept, kSaved)
        .Field("added", &Versioned::added, kSaved);
    RegisterType<Holder>("Test.Graph.Holder");
    RegisterType<WithReference>("Test.Graph.WithReference")
        .Field("holder", &WithReference::holder, kSaved);
    RegisterType<Branch>("Test.Graph.Branch")
        .Field("length", &Branch::length, kSaved)
        .Field("branches", &Branch::branches, kSaved);
    RegisterType<Chain>("Test.Graph.Chain")
        .Field("links", &Chain::links, kSaved)
        .Field("anchor", &Chain::anchor, kSaved);
    // Both references carry kNotStored, leader together with kAuthored and followers alone, so
    // count is the one member that can reach a stored record.
    RegisterType<Escort>("Test.Graph.Escort")
        .Field("count", &Escort::count, kSaved)
        .Field("leader", &Escort::leader, kAuthored | kNotStored)
        .Field("followers", &Escort::followers, kNotStored);
    return true;
}();

// The values are picked to expose lossy conversions. 1LL << 40 does not fit 32 bits, 200 does not
// fit a signed byte, and 0.1f and 1/3 have no exact binary form, so a detour through another
// precision or through text could change them. The text needs multi-byte UTF-8, and names holds an
// empty string and a repeated one, which must come back as separate elements.
Everything Sample() {
    Everything e;
    e.flag = true;
    e.number = -123456;
    e.big = 1LL << 40;
    e.octet = 200;
    e.single = 0.1f;
    e.precise = 1.0 / 3.0;
    e.text = "Ключ ü";
    e.mode = Mode::Wild;
    e.planar = Vector2(1.5f, -2.5f);
    e.position = Vector3(1, 2, 3);
    e.tint4 = Vector4(4, 5, 6, 7);
    e.rotation = Quaternion(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    e.colour = Color(0.25f, 0.5f, 0.75f, 1.0f);
    e.numbers = {3, 1, 4, 1, 5};
    e.names = {"a", "", "a"};
    e.items = {{"key1", 2}, {"key2", 0}};
    e.equipment = {{"Pistol", 12}};
    e.triple = {1.0f, 2.0f, 3.0f};
    e.nested = {"inner", 9};
    e.authoredOnly = 42;
    return e;
}

// Falls back to one shared null value when the input is no record or lacks the member, so lookups
// can be nested without checks in between. A missing member therefore looks the same as a stored
// null. The reference returned for a member that was found points into the record and must not
// outlive it.
const Value& Member(const Value& record, std::string_view name) {
    static const Value none;
    const Value* member = record.AsRecord() ? record.AsRecord()->Find(name) : nullptr;
    return member ? *member : none;
}

// The argument must be a record. Names come back in stored order, so comparing the result checks
// the order of the members as well as their presence.
std::vector<std::string> MemberNames(const Value& record) {
    std::vector<std::string> names;
    for (const auto& m : record.AsRecord()->members) {
        names.push_back(m.name);
    }
    return names;
}

TEST(GraphFields, EveryStoredKindSurvivesTheBytes) {
    const Everything written = Sample();
    auto bytes = WriteObjectGraph(written);
    ASSERT_TRUE(bytes.Ok()) << bytes.Error().Message();

    // Starts from the defaults rather than from a copy of the sample, so a field that the reader
    // skipped would keep its default and fail its comparison.
    Everything read;
    ASSERT_TRUE(ReadObjectGraph(bytes.Value(), read).Ok());
    EXPECT_EQ(read.flag, written.flag);
    EXPECT_EQ(read.number, written.number);
    EXPECT_EQ(read.big, written.big);
    EXPECT_EQ(read.octet, written.octet);
    EXPECT_EQ(read.single, written.single);
    EXPECT_EQ(read.precise, written.precise);
    EXPECT_EQ(read.text, written.text);
    EXPECT_EQ(read.mode, Mode::Wild);
    EXPECT_EQ(read.planar, written.planar);
    EXPECT_EQ(read.position, written.position);
    EXPECT_EQ(read.tint4, written.tint4);
    // Only y and w are compared; x and z are zero in the sample.
    EXPECT_EQ(read.rotation.y, written.rotation.y);
    EXPECT_EQ(read.rotation.w, written.rotation.w);
    EXPECT_EQ(read.colour, written.colour);
    EXPECT_EQ(read.numbers, written.numbers);
    EXPECT_EQ(read.names, written.names);
    EXPECT_EQ(read.items, written.items);
    EXPECT_EQ(read.equipment, written.equipment);
    EXPECT_EQ(read.triple, written.triple);
    EXPECT_EQ(read.nested, written.nested);
    EXPECT_EQ(read.authoredOnly, 7) << "a field that is not stored is neither written nor read";
}

TEST(GraphFields, RecordsTakeTheShapesStoredFilesUse) {
    const Everything e = Sample();
    // Stops before the bytes, so the shapes can be inspected without a reader that might accept
    // several of them.
    auto stored = ToGraphValue(ValueTypeOf<Everything>(), &e);
    ASSERT_TRUE(stored.Ok()) << stored.Error().Message();
    const Value& root = stored.Value();
    EXPECT_EQ(root.AsRecord()->className, "Test.Graph.Everything");
    EXPECT_EQ(Member(root, "authoredOnly").GetKind(), Value::Kind::Null);
    // The lookup above also yields null for a stored null, so this line adds that the member does
    // not exist at all.
    EXPECT_EQ(root.AsRecord()->Find("authoredOnly"), nullptr);

    // Vectors, rotations and colours: records of Single members with these names only.
    const std::vector<std::pair<std::string, std::vector<std::string>>> shapes = {
        {"planar", {"x", "y"}},
        {"position", {"x", "y", "z"}},
        {"rotation", {"x", "y", "z", "w"}},
        {"colour", {"r", "g", "b", "a"}},
    };
    for (const auto& [field, names] : shapes) {
        const Value& shape = Member(root, field);
        ASSERT_NE(shape.AsRecord(), nullptr) << field;
        EXPECT_EQ(MemberNames(shape), names) << field;
        for (const auto& m : shape.AsRecord()->members) {
            // The primitive type matters because the reader accepts no double in place of a float,
            // as the error cases below show.
            EXPECT_EQ(nrbf::TypeOf(*m.value.AsPrimitive()), nrbf::PrimitiveType::Single) << field;
        }
    }

    // A list is a record with three members, and the element type appears in its class name. The
    // five numbers give an _items array of exactly five elements, without spare capacity.
    const Value& numbers = Member(root, "numbers");
    EXPECT_EQ(numbers.AsRecord()->className, "System.Collections.Generic.List`1[[System.Int32]]");
    EXPECT_EQ(MemberNames(numbers), (std::vector<std::string>{"_items", "_size", "_version"}));
    EXPECT_EQ(Member(numbers, "_items").AsPrimitiveArray()->elements.size(), 5u);
    // Elements that are records go into an object array; the numbers above went into a primitive
    // array.
    EXPECT_EQ(Member(Member(root, "items"), "_items").GetKind(), Value::Kind::ObjectArray);
    EXPECT_EQ(Member(root, "names").AsRecord()->className,
              "System.Collections.Generic.List`1[[System.String]]");
    EXPECT_EQ(Member(root, "equipment").GetKind(), Value::Kind::ObjectArray)
        << "a field marked as an array is not a list";
    // A std::array is stored as a bare array without needing the flag that equipment carries, and
    // its floats make it a primitive array.
    EXPECT_EQ(Member(root, "triple").GetKind(), Value::Kind::PrimitiveArray);
    EXPECT_EQ(*Member(root, "mode").AsPrimitive(), nrbf::PrimitiveValue(std::int32_t{-2}))
        << "enumerations are their Int32 value";
    EXPECT_EQ(*Member(root, "octet").AsPrimitive(), nrbf::PrimitiveValue(std::uint8_t{200}))
        << "a byte is the Byte primitive";
    EXPECT_EQ(MemberNames(Member(root, "nested")), (std::vector<std::string>{"Key", "Count"}));
}

// The class and library names are unlike the registered ones and the record still loads, since no
// expected class is set in the options. The unknown member "removed" raises no error, and the
// absent "added" leaves the default in place.
TEST(GraphFields, AnOlderRecordLoadsItsMembersAndSkipsTheRest) {
    // Written by a version with the members {kept, removed}: no "added".
    auto old = nrbf::MakeRecord("Old.Name.Of.Versioned", "OldLibrary");
    old->Add("kept", Value::Of(std::int32_t{5})).Add("removed", Value::FromString("x"));
    auto bytes = nrbf::WriteGraph(Value::FromRecord(old));
    ASSERT_TRUE(bytes.Ok());

    Versioned read;
    ASSERT_TRUE(ReadObjectGraph(bytes.Value(), read).Ok());
    EXPECT_EQ(read.kept, 5);
    EXPECT_EQ(read.added, "default");
}

// The record holds just these two members. The other fields of Everything are absent, which is no
// error, so only the swapped forms are under test.
TEST(GraphFields, ListsAndArraysReadEitherWay) {
    // A list field stored as an array, and an array field stored as a list.
    auto record = nrbf::MakeRecord("Test.Graph.Everything", "X");
    auto numbers = std::make_shared<nrbf::PrimitiveArray>();
    numbers->elementType = nrbf::PrimitiveType::Int32;
    numbers->elements = {std::int32_t{8}, std::int32_t{9}};
    record->Add("numbers", Value::FromArray(numbers));
    auto triple = std::make_shared<nrbf::PrimitiveArray>();
    triple->elementType = nrbf::PrimitiveType::Single;
    triple->elements = {1.0f, 2.0f, 3.0f};
    // MakeList wraps the array in the list record, so the fixed-size field has to look inside it
    // for its three elements.
    record->Add("triple", nrbf::MakeList("System.Single", Value::FromArray(triple)));

    Everything read;
    ASSERT_TRUE(FromGraphValue(ValueTypeOf<Everything>(), Value::FromRecord(record), &read).Ok());
    EXPECT_EQ(read.numbers, (std::vector<std::int32_t>{8, 9}));
    EXPECT_EQ(read.triple, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
}

// Each case puts one unsuitable member into an otherwise empty record. Missing members are
// accepted, so a failure can only come from the member under test.
TEST(GraphFields, UnsuitableStoredValuesAreErrorsNamingTheMember) {
    struct Case {
        const char* name;
        const char* member;
        Value stored;
        const char* expected;
    };
    // The element type is right for triple, so the length, two instead of three, is the only thing
    // wrong with this array.
    auto floats = std::make_shared<nrbf::PrimitiveArray>();
    floats->elementType = nrbf::PrimitiveType::Single;
    floats->elements = {1.0f, 2.0f};
    // This has the members of a Vector2, which makes the missing z the reason it fails as a
    // Vector3.
    auto flat = nrbf::MakeRecord("Flat", "X");
    flat->Add("x", Value::Of(1.0f)).Add("y", Value::Of(2.0f));
    // Stored types must match exactly, even where the value would fit: 0.5 is exact in a float,
    // and 1 fits both an int32 and a byte, yet all three are refused.
    const std::vector<Case> cases = {
        {"text for a number", "number", Value::FromString("12"), "member 'number'"},
        {"double for a float", "single", Value::Of(0.5), "member 'single'"},
        {"int64 for an int32", "number", Value::Of(std::int64_t{1}), "member 'number'"},
        {"int32 for a byte", "octet", Value::Of(std::int32_t{1}), "member 'octet'"},
        {"a vector without z", "position", Value::FromRecord(flat), "member 'position'"},
        {"two elements for three", "triple", Value::FromArray(floats), "expected 3 elements"},
        {"a number for a list", "items", Value::Of(std::int32_t{3}), "member 'items'"},
    };
    for (const Case& c : cases) {
        auto record = nrbf::MakeRecord("Test.Graph.Everything", "X");
        record->Add(c.member, c.stored);
        Everything read;
        auto status = FromGraphValue(ValueTypeOf<Everything>(), Value::FromRecord(record), &read);
        ASSERT_FALSE(status.Ok()) << c.name;
        EXPECT_NE(status.Error().Message().find(c.expected), std::string::npos)
            << c.name << ": " << status.Error().Message();
    }
}

// Whether something can be stored follows from its type, and a saved reference counts however deep
// it sits: directly, in a record, or in a list of such records.
TEST(GraphFields, ReferencesCannotBeStored) {
    EXPECT_FALSE(IsStorable(ValueTypeOf<Ref<Holder>>()));
    EXPECT_FALSE(IsStorable(ValueTypeOf<WithReference>()));
    EXPECT_FALSE(IsStorable(ValueTypeOf<std::vector<WithReference>>()));
    EXPECT_TRUE(IsStorable(ValueTypeOf<Everything>()));
    // A record that holds itself is judged by its own fields, once.
    EXPECT_TRUE(IsStorable(ValueTypeOf<Branch>()));
    EXPECT_TRUE(IsStorable(ValueTypeOf<std::vector<Branch>>()));
    EXPECT_FALSE(IsStorable(ValueTypeOf<Chain>()));

    // The reference is empty here and writing still fails, so the refusal does not depend on what
    // the field holds.
    WithReference value;
    auto written = WriteObjectGraph(value);
    ASSERT_FALSE(written.Ok());
    EXPECT_NE(written.Error().Message().find("member 'holder'"), std::string::npos)
        << written.Error().Message();
}

// Checks both the verdict on the type and the record actually produced, then reads that record
// back with the same filter.
TEST(GraphFields, FieldsMarkedNotStoredAreLeftOutOfEveryStoredForm) {
    EXPECT_TRUE(IsStorable(ValueTypeOf<Escort>()));
    EXPECT_TRUE(CheckStorable(ValueTypeOf<std::vector<Escort>>()).Ok());
    // CheckStorable gives the reason along with the verdict: it names the field and the type that
    // declares it, although the question was about a list of that type.
    auto chain = CheckStorable(ValueTypeOf<std::vector<Chain>>());
    ASSERT_FALSE(chain.Ok());
    EXPECT_NE(chain.Error().Message().find("field 'anchor' of Test.Graph.Chain"), std::string::npos)
        << chain.Error().Message();

    Escort escort;
    escort.count = 3;
    // Two entries make the list non-empty, so it would be noticed if it were written.
    escort.followers.resize(2);
    // With kSaved the references drop out anyway, as they lack that flag. With 0 the count still
    // gets through, so there it must be kNotStored that keeps the references out.
    for (std::uint32_t filter : {std::uint32_t{kSaved}, std::uint32_t{0}}) {
        SCOPED_TRACE(filter);
        GraphWriteOptions writeOptions;
        writeOptions.fieldFilter = filter;
        auto stored = ToGraphValue(ValueTypeOf<Escort>(), &escort, writeOptions);
        ASSERT_TRUE(stored.Ok()) << stored.Error().Message();
        const nrbf::ClassRecord& record = *stored.Value().AsRecord();
        ASSERT_EQ(record.members.size(), 1u);
        EXPECT_EQ(record.members[0].name, "count");

        Escort read;
        GraphReadOptions readOptions;
        readOptions.fieldFilter = filter;
        ASSERT_TRUE(FromGraphValue(ValueTypeOf<Escort>(), stored.Value(), &read, readOptions).Ok());
        EXPECT_EQ(read.count, 3);
    }
}

// Bytes must keep the Byte element type inside a list, also when the list is empty and has no
// element to take the type from.
TEST(GraphFields, BytesAreBytePrimitivesAloneAndInSequences) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> values;
    };
    const Case cases[] = {{"empty", {}}, {"one", {0}}, {"ends of the range", {0, 7, 255}}};
    for (const Case& c : cases) {
        auto stored = ToGraphValue(ValueTypeOf<std::vector<std::uint8_t>>(), &c.values);
        ASSERT_TRUE(stored.Ok()) << c.name;
        EXPECT_EQ(stored.Value().AsRecord()->className,
                  "System.Collections.Generic.List`1[[System.Byte]]")
            << c.name;
        // If _items were missing, the lookup would yield the shared null value and this pointer
        // would be null, which the next line catches.
        const nrbf::PrimitiveArray* items = Member(stored.Value(), "_items").AsPrimitiveArray();
        ASSERT_NE(items, nullptr) << c.name;
        EXPECT_EQ(items->elementType, nrbf::PrimitiveType::Byte) << c.name;

        auto bytes = WriteObjectGraph(c.values);
        ASSERT_TRUE(bytes.Ok()) << c.name << ": " << bytes.Error().Message();
        // Starts with one element, so reading the empty list has to replace the contents;
        // appending would leave the 42 behind.
        std::vector<std::uint8_t> back{42};
        ASSERT_TRUE(ReadObjectGraph(bytes.Value(), back).Ok()) << c.name;
        EXPECT_EQ(back, c.values) << c.name;
    }
    // A byte read from a wider stored number is refused, not cut down.
    std::uint8_t single = 5;
    auto status =
        FromGraphValue(ValueTypeOf<std::uint8_t>(), Value::Of(std::int32_t{300}), &single);
    EXPECT_FALSE(status.Ok());
    EXPECT_EQ(single, 5);
}

// Covers what surrounds the value: a root that is no record, trailing bytes, the expected class
// and a stream that ends early.
TEST(GraphFields, TopLevelValuesAndTheStreamAroundThem) {
    // A bare primitive is boxed the way the runtime boxes it and reads back.
    float single = 2.5f;
    auto bytes = WriteObjectGraph(single);
    ASSERT_TRUE(bytes.Ok());
    float back = 0;
    ASSERT_TRUE(ReadObjectGraph(bytes.Value(), back).Ok());
    EXPECT_EQ(back, 2.5f);

    // Bytes after the end record (a longer, older file rewritten in place) are not read.
    Versioned versioned{3, "new"};
    auto record = WriteObjectGraph(versioned);
    ASSERT_TRUE(record.Ok());
    std::vector<std::byte> withTail = record.Value();
    // The twenty extra bytes must not count as consumed. The reported length equals that of the
    // untouched stream, which tells a caller where the graph ends.
    withTail.insert(withTail.end(), 20, std::byte{0x5A});
    Versioned read;
    std::size_t consumed = 0;
    ASSERT_TRUE(ReadObjectGraph(withTail, read, {}, &consumed).Ok());
    EXPECT_EQ(consumed, record.Value().size());
    EXPECT_EQ(read.added, "new");

    // The expected class binds when asked; a truncated stream is an error with the file.
    GraphReadOptions strict;
    strict.expectedClass = "Test.Graph.Everything";
    strict.reader.fileName = "settings.data";
    auto wrongClass = ReadObjectGraph(record.Value(), read, strict);
    ASSERT_FALSE(wrongClass.Ok());
    EXPECT_NE(wrongClass.Error().Message().find("Test.Graph.Versioned"), std::string::npos);
    // The end record comes last in the stream, so dropping three bytes takes it away and the
    // reader runs out of data.
    const std::vector<std::byte> truncated(record.Value().begin(), record.Value().end() - 3);
    auto cut = ReadObjectGraph(truncated, read, strict);
    ASSERT_FALSE(cut.Ok());
    EXPECT_NE(cut.Error().Message().find("settings.data"), std::string::npos)
        << cut.Error().Message();
}

// Runs one file through writing, reading, a wrong class, a size limit and finally its absence. The
// order matters, because each step uses what the step before left on disk.
TEST(GraphFields, AStoredFileRoundTripsAndItsErrorsNameIt) {
    // The process id keeps test processes that run at the same time from using the same file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("stealth-graphfile-" + std::to_string(::getpid()) + ".data");
    Versioned written{9, "kept"};
    ASSERT_TRUE(WriteObjectGraphFile(path, written).Ok());
    Versioned read;
    ASSERT_TRUE(ReadObjectGraphFile(path, read, {}, 1 << 20).Ok());
    EXPECT_EQ(read.kept, 9);
    EXPECT_EQ(read.added, "kept");

    GraphReadOptions strict;
    strict.expectedClass = "Test.Graph.Everything";
    auto wrong = ReadObjectGraphFile(path, read, strict, 1 << 20);
    ASSERT_FALSE(wrong.Ok());
    // The options carry no file name here, so the name in the message has to come from the path
    // argument.
    EXPECT_NE(wrong.Error().Message().find(path.filename().string()), std::string::npos)
        << wrong.Error().Message();
    // Eight bytes is less than the stream header alone, so the limit is exceeded whatever the
    // record holds.
    auto tooBig = ReadObjectGraphFile(path, read, {}, 8);
    EXPECT_FALSE(tooBig.Ok()) << "a file beyond the limit is not read";
    // Removing the file here also sets up the last case, which reads the same path once nothing is
    // there.
    std::filesystem::remove(path);
    auto missing = ReadObjectGraphFile(path, read, {}, 1 << 20);
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().Message().find(path.filename().string()), std::string::npos);
}

}  // namespace
}  // namespace engine
