/*
 * Writes models, reads them back and requires an equal result, covering primitives, strings,
 * shared records, null runs, arrays and shapes. Most tests go through one helper that also checks
 * that the reader consumed all the bytes; some then search those bytes for the exact records
 * expected, since equality alone cannot show which encoding was used. The remaining tests cover
 * repeatable output and graphs that the writer must refuse, such as cycles, duplicate members and
 * malformed text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/GraphWriter.h"
#include "engine/serialization/nrbf/Shapes.h"

namespace engine::nrbf {
namespace {

// Writes, reads back and returns the root (failing the test on any error).
Value RoundTrip(const Value& root, std::vector<std::byte>* bytesOut = nullptr) {
    auto written = WriteGraph(root);
    EXPECT_TRUE(written.Ok()) << written.Error().Message();
    // EXPECT does not stop the function, so this return keeps Value() from being called on a
    // failed result. The caller gets a null root, which fails its own comparison as well.
    if (!written.Ok()) {
        return {};
    }
    auto read = ReadGraph(written.Value());
    EXPECT_TRUE(read.Ok()) << read.Error().Message();
    if (!read.Ok()) {
        return {};
    }
    // The writer's output must end with its MessageEnd; stray bytes after it would make the two
    // sizes differ.
    EXPECT_EQ(read.Value().bytesConsumed, written.Value().size());
    if (bytesOut != nullptr) {
        *bytesOut = written.Value();
    }
    return read.Value().root;
}

// Looks for the bytes as one unbroken run anywhere in the stream. It does not tell where they were
// found, so patterns need enough ids and lengths to be distinctive.
bool Contains(const std::vector<std::byte>& haystack, std::initializer_list<int> needle) {
    std::vector<std::byte> pattern;
    for (int b : needle) {
        pattern.push_back(static_cast<std::byte>(b));
    }
    return std::search(haystack.begin(), haystack.end(), pattern.begin(), pattern.end()) !=
           haystack.end();
}

Value Record(std::string className, std::vector<Member> members) {
    auto record = MakeRecord(std::move(className), "Tests");
    // Replaces the member list as a whole, so the order given by the caller is the order written.
    record->members = std::move(members);
    return Value::FromRecord(record);
}

// Edge values for the primitive types: extremes of the integer ranges, infinity, negative zero and
// characters of one to three UTF-8 bytes. The C++ type of each literal selects the primitive type,
// so -0.125 is a Double and 3.25f a Single. NaN is included too, so these tests pass only while
// model equality treats a NaN as equal to itself.
const std::vector<PrimitiveValue>& EveryPrimitive() {
    static const std::vector<PrimitiveValue> values = {
        true,
        false,
        std::uint8_t{0xFE},
        Char{U'A'},
        Char{U'\u00E9'},  // two UTF-8 bytes
        Char{U'\u20AC'},  // three UTF-8 bytes
        Decimal{"-12.50"},
        -0.125,
        std::numeric_limits<double>::infinity(),
        -0.0,
        std::int16_t{-32768},
        std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int64_t>::max(),
        std::int8_t{-7},
        3.25f,
        -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::quiet_NaN(),
        TimeSpan{-864000000000},
        DateTime{0x48D7A2B4C5E6F708ull},
        std::uint16_t{65535},
        std::numeric_limits<std::uint32_t>::max(),
        std::numeric_limits<std::uint64_t>::max(),
    };
    return values;
}

class NrbfRoundTripPrimitive : public ::testing::TestWithParam<PrimitiveValue> {};

// As a record member the value's type is declared in the class layout, and the value itself
// follows without a type of its own.
TEST_P(NrbfRoundTripPrimitive, AsRecordMember) {
    const Value root = Record("T.Holder", {{"v", Value::FromPrimitive(GetParam())}});
    EXPECT_TRUE(RoundTrip(root) == root);
}

TEST_P(NrbfRoundTripPrimitive, AsPrimitiveArrayElements) {
    auto array = std::make_shared<PrimitiveArray>();
    // Taken from the value so that the declared type matches the elements; the writer refuses a
    // primitive array that mixes types.
    array->elementType = TypeOf(GetParam());
    array->elements = {GetParam(), GetParam()};
    const Value root = Value::FromArray(array);
    EXPECT_TRUE(RoundTrip(root) == root);
}

// Covers the two places with no declared type to rely on: an object array slot, where the value
// carries its own type, and the root, which has to be an object.
TEST_P(NrbfRoundTripPrimitive, TypedInObjectArrayAndBoxedAsRoot) {
    auto array = std::make_shared<ObjectArray>();
    array->elements = {Value::FromPrimitive(GetParam())};
    const Value root = Value::FromArray(array);
    EXPECT_TRUE(RoundTrip(root) == root);

    const Value boxed = RoundTrip(Value::FromPrimitive(GetParam()));
    // A bare primitive cannot be a root, so it comes back as a record in the System namespace with
    // the value inside. Unboxing returns null if the record does not have that form.
    const PrimitiveValue* unboxed = UnboxPrimitive(boxed);
    ASSERT_NE(unboxed, nullptr) << boxed.Describe();
    // Wrapped in Value again to use the model's equality, since a plain floating-point comparison
    // would fail for NaN.
    EXPECT_TRUE(Value::FromPrimitive(*unboxed) == Value::FromPrimitive(GetParam()));
    EXPECT_EQ(boxed.AsRecord()->className,
              "System." + std::string(PrimitiveTypeName(TypeOf(GetParam()))));
}

INSTANTIATE_TEST_SUITE_P(NrbfEveryType, NrbfRoundTripPrimitive,
                         ::testing::ValuesIn(EveryPrimitive()));

TEST(NrbfRoundTrip, StringsOfEveryLengthClassAndEncoding) {
    const std::string longText(200, 'x');
    // The texts are empty, a mix of one-, two- and three-byte characters, a single four-byte
    // character, and 200 bytes, which is past the 127 that a one-byte length can hold.
    for (const std::string& text :
         {std::string(), std::string("h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93"),
          std::string("\xF0\x9F\x8E\xAE"), longText}) {
        std::vector<std::byte> bytes;
        const Value root = Record("T.Text", {{"s", Value::FromString(text)}});
        EXPECT_TRUE(RoundTrip(root, &bytes) == root) << text;
        if (text.size() == 200) {
            // 200 = 0xC8: two length bytes, low group first with the continue bit.
            EXPECT_TRUE(Contains(bytes, {0xC8, 0x01, 'x', 'x'}));
        }
    }
    // A string can be the root by itself, without a record around it.
    EXPECT_TRUE(RoundTrip(Value::FromString("root text")) == Value::FromString("root text"));
}

TEST(NrbfRoundTrip, NestedRecordsKeepSharingAndOrder) {
    // Copies of this Value refer to the same record, so `middle` below holds one leaf twice, not
    // two equal leaves.
    const Value leaf = Record("T.Leaf", {{"n", Value::Of(std::int32_t{3})}});
    const Value middle = Record("T.Middle", {{"left", leaf}, {"right", leaf}, {"none", Value()}});
    const Value root = Record("T.Root", {{"middle", middle}, {"name", Value::FromString("r")}});
    const Value back = RoundTrip(root);
    // Stops here on a mismatch, because the lookups below dereference members that a wrong graph
    // might lack.
    ASSERT_TRUE(back == root);
    const ClassRecord* readMiddle = back.AsRecord()->Find("middle")->AsRecord();
    ASSERT_NE(readMiddle, nullptr);
    // One node referenced twice stays one node.
    EXPECT_EQ(readMiddle->Find("left")->AsRecord(), readMiddle->Find("right")->AsRecord());
}

TEST(NrbfRoundTrip, RecordsOfOneClassWithDifferentMemberTypesEachKeepTheirTypes) {
    auto list = std::make_shared<ObjectArray>();
    // One class name with three layouts: `v` as Int32, as Single, and null beside an extra member.
    // A layout may be reused only when the member types agree as well as the name, so the third
    // record can share with the first but not with the second.
    list->elements = {Record("T.Same", {{"v", Value::Of(std::int32_t{1})}}),
                      Record("T.Same", {{"v", Value::Of(2.5f)}}),
                      Record("T.Same", {{"v", Value::Of(std::int32_t{3})}}),
                      Record("T.Same", {{"v", Value()}, {"w", Value::Of(true)}})};
    std::vector<std::byte> bytes;
    const Value root = Value::FromArray(list);
    EXPECT_TRUE(RoundTrip(root, &bytes) == root);
    // A layout whose member was first null declares it Object: later primitives in it are
    // written as MemberPrimitiveTyped, later strings and records as usual.
    list->elements.push_back(Record("T.Loose", {{"v", Value()}}));
    list->elements.push_back(Record("T.Loose", {{"v", Value::Of(std::int32_t{4})}}));
    list->elements.push_back(Record("T.Loose", {{"v", Value::FromString("s")}}));
    list->elements.push_back(Record("T.Loose", {{"v", Record("T.Same", {})}}));
    // Ids: the array 1, its elements 2 to 5. The third element (id 4) reuses the first
    // one's layout: ClassWithId, metadata id 2, then v = 3.
    EXPECT_TRUE(Contains(bytes, {0x01, 0x04, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0, 0, 0}));
}

// The cases sit on both sides of the size steps: one null has its own one-byte record, 2 to 255
// fit a run with a one-byte count, and longer runs need a four-byte count. 300 is 0x12C, stored as
// 2C 01 00 00.
TEST(NrbfRoundTrip, NullRunsUseTheShortestRecord) {
    struct Case {
        std::size_t nulls;
        std::initializer_list<int> run;
    };
    for (const Case& c : {Case{1, {0x0A}}, Case{2, {0x0D, 0x02}}, Case{255, {0x0D, 0xFF}},
                          Case{300, {0x0E, 0x2C, 0x01, 0x00, 0x00}}}) {
        auto objects = std::make_shared<ObjectArray>();
        objects->elements.assign(c.nulls, Value());
        // A non-null element after the nulls makes the run end inside the array. The string array
        // below has the opposite order, so its run reaches the last slot.
        objects->elements.push_back(Value::FromString("end"));
        auto strings = std::make_shared<StringArray>();
        strings->elements.push_back("start");
        // The new slots are empty optionals, that is, nulls after "start".
        strings->elements.resize(1 + c.nulls);
        const Value root = Record("T.Arrays", {{"objects", Value::FromArray(objects)},
                                               {"strings", Value::FromArray(strings)}});
        std::vector<std::byte> bytes;
        EXPECT_TRUE(RoundTrip(root, &bytes) == root) << c.nulls;
        // The object array (id 3: after the root and its library) starts with the run.
        std::vector<int> objectStart = {0x10,
                                        0x03,
                                        0,
                                        0,
                                        0,
                                        static_cast<int>((c.nulls + 1) & 0xFF),
                                        static_cast<int>((c.nulls + 1) >> 8),
                                        0,
                                        0};
        // Array header and run are matched as one piece, which ties the run to this array. For 300
        // nulls the length is 301, or 0x12D, giving the bytes 2D 01 before the run.
        objectStart.insert(objectStart.end(), c.run.begin(), c.run.end());
        std::vector<std::byte> pattern;
        for (int b : objectStart) {
            pattern.push_back(static_cast<std::byte>(b));
        }
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()),
                  bytes.end())
            << c.nulls;
    }
}

TEST(NrbfRoundTrip, ObjectArraysHoldEveryKindOfValue) {
    auto numbers = std::make_shared<PrimitiveArray>();
    numbers->elementType = PrimitiveType::Double;
    numbers->elements = {1.0, 2.0};
    auto inner = std::make_shared<ObjectArray>();
    // The same text also stands in the outer array, so the repeated string has to resolve across
    // two arrays.
    inner->elements = {Value::FromString("repeated"), Value()};
    auto outer = std::make_shared<ObjectArray>();
    // Puts a record, a string, a typed primitive, a null and three kinds of array next to each
    // other, the last one empty, so that the reader must tell them apart by record type alone.
    outer->elements = {Record("T.Item", {{"k", Value::Of(std::int64_t{9})}}),
                       Value::FromString("repeated"),
                       Value::Of(std::uint16_t{5}),
                       Value(),
                       Value::FromArray(numbers),
                       Value::FromArray(inner),
                       Value::FromArray(std::make_shared<StringArray>())};
    const Value root = Value::FromArray(outer);
    EXPECT_TRUE(RoundTrip(root) == root);
}

TEST(NrbfRoundTrip, ShapesAndListsSurviveAsTheirMembers) {
    auto ints = std::make_shared<PrimitiveArray>();
    ints->elementType = PrimitiveType::Int32;
    ints->elements = {std::int32_t{4}, std::int32_t{5}};
    // Shape and list helpers return ordinary values, so the writer needs no special case for them
    // and the comparison covers their members.
    const Value root =
        Record("T.Shapes", {{"position", MakeFloat3({1.0f, 2.0f, 3.0f})},
                            {"rotation", MakeFloat4({0.0f, 0.0f, 0.0f, 1.0f})},
                            {"tint", MakeFloatColor({1.0f, 0.5f, 0.25f, 1.0f})},
                            {"counts", MakeList("System.Int32", Value::FromArray(ints))}});
    EXPECT_TRUE(RoundTrip(root) == root);
}

TEST(NrbfRoundTrip, TheSameGraphAlwaysGivesTheSameBytes) {
    const Value leaf = Record("T.Leaf", {{"s", Value::FromString("x")}});
    // The shared leaf and the repeated "x" both depend on the ids given out during a write. Those
    // must start afresh on each call, or the second output would differ.
    const Value root = Record("T.Root", {{"a", leaf}, {"b", leaf}, {"c", Value::FromString("x")}});
    auto first = WriteGraph(root);
    auto second = WriteGraph(root);
    ASSERT_TRUE(first.Ok() && second.Ok());
    EXPECT_EQ(first.Value(), second.Value());
}

TEST(NrbfWriterRefusesCycles, WithAnErrorInsteadOfLooping) {
    auto a = MakeRecord("T.A", "Tests");
    auto b = MakeRecord("T.B", "Tests");
    a->Add("b", Value::FromRecord(b));
    // Closes the loop: each record now owns the other, so neither would be freed if it were left
    // like this.
    b->Add("a", Value::FromRecord(a));
    auto written = WriteGraph(Value::FromRecord(a));
    // Done before the ASSERT, which returns from the test on failure and would skip the cleanup.
    // The result of the write is already in hand.
    b->members.clear();  // break the cycle so that the nodes are freed
    ASSERT_FALSE(written.Ok());
    EXPECT_NE(written.Error().what.find("cycle"), std::string::npos) << written.Error().what;
}

struct WriterFailure {
    std::string name;
    // Builds the bad graph only when its test runs, so no malformed model exists while the table
    // is set up.
    std::function<Value()> graph;
    std::string expected;
};

class NrbfWriterRefuses : public ::testing::TestWithParam<WriterFailure> {};

TEST_P(NrbfWriterRefuses, WithAClearError) {
    auto written = WriteGraph(GetParam().graph());
    ASSERT_FALSE(written.Ok());
    EXPECT_NE(written.Error().what.find(GetParam().expected), std::string::npos)
        << written.Error().what;
}

// Each graph can be built without complaint and breaks a rule that is checked on writing. The
// surrogate case uses 0xD800, half of a UTF-16 pair, which is not a character by itself and has no
// valid UTF-8 form.
INSTANTIATE_TEST_SUITE_P(
    NrbfBadGraphs, NrbfWriterRefuses,
    ::testing::Values(WriterFailure{"NullRoot", [] { return Value(); }, "root is null"},
                      WriterFailure{"DuplicateMember",
                                    [] {
                                        auto r = MakeRecord("T.Dup", "Tests");
                                        // Add accepts the repeated name, so finding the duplicate
                                        // is left to the writer.
                                        r->Add("x", Value()).Add("x", Value());
                                        return Value::FromRecord(r);
                                    },
                                    "appears twice"},
                      WriterFailure{"MixedPrimitiveArray",
                                    [] {
                                        auto a = std::make_shared<PrimitiveArray>();
                                        a->elementType = PrimitiveType::Int32;
                                        // The second element is a float in an array declared as
                                        // Int32. Elements are written without types of their own,
                                        // so a reader would take its bits for an integer.
                                        a->elements = {std::int32_t{1}, 2.0f};
                                        return Value::FromArray(a);
                                    },
                                    "Int32 array holding a Single"},
                      WriterFailure{"MalformedUtf8",
                                    [] {
                                        auto r = MakeRecord("T.Text", "Tests");
                                        // 0xC3 opens a two-byte UTF-8 sequence, but the string
                                        // ends before the second byte.
                                        r->Add("s", Value::FromString("\xC3"));
                                        return Value::FromRecord(r);
                                    },
                                    "not UTF-8"},
                      WriterFailure{"SurrogateChar", [] { return Value::Of(Char{0xD800}); },
                                    "basic multilingual plane"}),
    [](const ::testing::TestParamInfo<WriterFailure>& info) { return info.param.name; });

}  // namespace
}  // namespace engine::nrbf
