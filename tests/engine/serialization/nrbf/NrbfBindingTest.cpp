/*
 * Checks how stored values become native ones: single conversions, arrays and lists into vectors,
 * and record members into variables through RecordBinder. Several tests first send their model
 * through WriteGraph and ReadGraph, so that binding works on what a stream yields, while others
 * bind the model directly. In the conversion table the stored type decides, not whether the
 * particular number would fit. Read tolerates an absent member and Require does not; failures come
 * back as a status whose text describes what was expected and what was found.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/serialization/nrbf/Binding.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/GraphWriter.h"
#include "tests/engine/serialization/nrbf/NrbfTestData.h"

namespace engine::nrbf {
namespace {

// Uses EXPECT and not ASSERT because an assertion that returns needs a void function. If writing
// fails, empty input is read instead; if reading fails, the caller gets a null value and its own
// checks carry on from there.
Value ReadBack(const Value& root) {
    auto written = WriteGraph(root);
    EXPECT_TRUE(written.Ok()) << written.Error().Message();
    auto read = ReadGraph(written.Ok() ? written.Value() : std::vector<std::byte>{});
    EXPECT_TRUE(read.Ok()) << read.Error().Message();
    return read.Ok() ? read.Value().root : Value();
}

TEST(NrbfBinding, AnOldFileLoadsWhatItHasAndLeavesTheRestAtTheirDefaults) {
    // Written by an older version with the members {a, b, c}.
    auto old = MakeRecord("Game.Settings", "GameLib");
    old->Add("a", Value::Of(std::int32_t{5}))
        .Add("b", Value::FromString("gone"))
        .Add("c", Value::Of(0.25f));
    const Value stored = ReadBack(Value::FromRecord(old));

    // Read by a version that knows {a, c, d}.
    struct Settings {
        // The initial values differ from the stored ones, so the expectations below can tell a
        // member that was read from one that was left alone.
        std::int32_t a = 1;
        float c = 1.0f;
        std::int32_t d = 99;
    } settings;
    auto binder = RecordBinder::Of(stored, "the settings");
    ASSERT_TRUE(binder.Ok()) << binder.Error().Message();
    EXPECT_TRUE(binder.Value().Read("a", settings.a).Ok());
    EXPECT_TRUE(binder.Value().Read("c", settings.c).Ok());
    // The record has no "d", yet Read succeeds and leaves the default of 99 in place.
    EXPECT_TRUE(binder.Value().Read("d", settings.d).Ok());
    EXPECT_EQ(settings.a, 5);
    EXPECT_EQ(settings.c, 0.25f);
    EXPECT_EQ(settings.d, 99);
    // A stored member that the reading side has no field for does no harm and can still be found
    // by name.
    EXPECT_TRUE(binder.Value().Has("b"));

    // The same absent member is an error when it is required, and the message names both the
    // record and the member.
    auto missing = binder.Value().Require("d", settings.d);
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Error().what, "record Game.Settings has no member 'd'");
}

// One conversion attempt: the stored value, what it is read as, and whether it may be.
struct Conversion {
    std::string name;
    Value stored;
    std::function<SerialStatus(const Value&)> read;
    bool allowed;
};

// Makes a function that converts to T and compares the result. The expected value is captured by
// copy because the function outlives this call. It is compared only after a successful conversion,
// so in refused cases it does no more than select the type T.
template <class T>
std::function<SerialStatus(const Value&)> As(T expected) {
    return [expected](const Value& value) -> SerialStatus {
        T out{};
        auto status = ConvertTo(value, out);
        if (status.Ok()) {
            EXPECT_EQ(out, expected);
        }
        return status;
    };
}

class NrbfBindingConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(NrbfBindingConversion, WidensOnlyWithoutLoss) {
    auto status = GetParam().read(GetParam().stored);
    EXPECT_EQ(status.Ok(), GetParam().allowed) << (status.Ok() ? "" : status.Error().what);
    // A refusal must say what was found, in the same words that the stored value uses to describe
    // itself.
    if (!status.Ok()) {
        EXPECT_NE(status.Error().what.find("found " + GetParam().stored.Describe()),
                  std::string::npos)
            << status.Error().what;
    }
}

// An enum with a 32-bit underlying type, which accepts a stored Int32 of 2 as Mixed but refuses
// the Single 2.0.
enum class Mode : std::int32_t { DragRelease = 0, DragOnly = 1, Mixed = 2 };

// The refused numbers would often fit, but their types do not guarantee it. A float has 24
// significant bits, so it holds every Int16 but not every Int32: 2^24 + 1 would be rounded. A
// double with 53 bits holds every Int32 but not every Int64. Signed and unsigned 32-bit types
// refuse each other, even for 1. Null converts to an optional string but not to a plain one, and
// boxed primitives follow the type inside the box.
INSTANTIATE_TEST_SUITE_P(
    NrbfConversions, NrbfBindingConversion,
    ::testing::Values(
        Conversion{"Int32AsInt32", Value::Of(std::int32_t{-3}), As(std::int32_t{-3}), true},
        Conversion{"Int32AsInt64", Value::Of(std::int32_t{-3}), As(std::int64_t{-3}), true},
        Conversion{"Int32AsDouble", Value::Of(std::int32_t{7}), As(7.0), true},
        Conversion{"Int32AsFloat", Value::Of(std::int32_t{7}), As(7.0f), false},
        Conversion{"Int16AsFloat", Value::Of(std::int16_t{7}), As(7.0f), true},
        Conversion{"ByteAsInt32", Value::Of(std::uint8_t{200}), As(std::int32_t{200}), true},
        Conversion{"UInt32AsInt32", Value::Of(std::uint32_t{1}), As(std::int32_t{1}), false},
        Conversion{"Int32AsUInt32", Value::Of(std::int32_t{1}), As(std::uint32_t{1}), false},
        Conversion{"Int64AsInt32", Value::Of(std::int64_t{1}), As(std::int32_t{1}), false},
        Conversion{"Int64AsDouble", Value::Of(std::int64_t{1}), As(1.0), false},
        Conversion{"SingleAsDouble", Value::Of(0.5f), As(0.5), true},
        Conversion{"DoubleAsSingle", Value::Of(0.5), As(0.5f), false},
        Conversion{"SingleAsInt32", Value::Of(1.0f), As(std::int32_t{1}), false},
        Conversion{"BooleanAsBool", Value::Of(true), As(true), true},
        Conversion{"Int32AsBool", Value::Of(std::int32_t{1}), As(true), false},
        Conversion{"BoolAsInt32", Value::Of(true), As(std::int32_t{1}), false},
        Conversion{"StringAsInt32", Value::FromString("1"), As(std::int32_t{1}), false},
        Conversion{"NullAsInt32", Value(), As(std::int32_t{0}), false},
        Conversion{"StringAsString", Value::FromString("x"), As(std::string("x")), true},
        Conversion{"NullAsString", Value(), As(std::string()), false},
        Conversion{"NullAsOptionalString", Value(), As(std::optional<std::string>()), true},
        Conversion{"Int32AsEnum", Value::Of(std::int32_t{2}), As(Mode::Mixed), true},
        Conversion{"SingleAsEnum", Value::Of(2.0f), As(Mode::Mixed), false},
        Conversion{"BoxedInt32AsInt32", BoxPrimitive(std::int32_t{9}), As(std::int32_t{9}), true},
        Conversion{"BoxedSingleAsBool", BoxPrimitive(1.0f), As(true), false}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return info.param.name; });

TEST(NrbfBinding, AMemberOfTheWrongTypeFailsNamingItAndKeepsTheField) {
    const Value stored = testing::SmallRecordModel();  // i: Int32, f: Single
    RecordBinder binder(*stored.AsRecord());
    // A recognisable starting value, needed to show that the refused read did not write to the
    // variable.
    float i = 3.0f;
    auto status = binder.Read("i", i);
    ASSERT_FALSE(status.Ok());
    EXPECT_EQ(status.Error().what,
              "member 'i' of record Game.Small: expected a 32-bit float (or a type that widens to "
              "it), found Int32");
    EXPECT_EQ(i, 3.0f);
    // Single widens to double without loss, and 1.5 is exact in both, so plain equality is enough.
    double f = 0.0;
    EXPECT_TRUE(binder.Read("f", f).Ok());
    EXPECT_EQ(f, 1.5);
}

TEST(NrbfBinding, ListsHonourTheirSize) {
    const Value list = ReadBack(testing::ItemListModel());
    auto items = ListItems(list);
    ASSERT_TRUE(items.Ok()) << items.Error().Message();
    ASSERT_EQ(items.Value().size(), 2u);
    std::vector<std::int32_t> counts;
    for (const Value& item : items.Value()) {
        std::int32_t count = 0;
        // Require makes a missing "Count" fail the test instead of silently leaving the 0 set
        // above.
        ASSERT_TRUE(RecordBinder(*item.AsRecord()).Require("Count", count).Ok());
        counts.push_back(count);
    }
    EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2}));

    // A list whose array has spare capacity (as the runtime grows it): only _size counts.
    auto spare = std::make_shared<StringArray>();
    // Four slots but a _size of 2. The two nulls at the end would also be refused as plain
    // strings, so reading beyond _size would fail the conversion and not merely lengthen the
    // result.
    spare->elements = {"one", "two", std::nullopt, std::nullopt};
    auto record = MakeRecord(ListClassName("System.String"), "");
    record->Add("_items", Value::FromArray(spare))
        .Add("_size", Value::Of(std::int32_t{2}))
        .Add("_version", Value::Of(std::int32_t{7}));
    std::vector<std::string> names;
    ASSERT_TRUE(ConvertTo(ReadBack(Value::FromRecord(record)), names).Ok());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
}

// _size must lie between zero and the number of slots, and _items must be an array. The string
// case has _size 0 and is still refused, so a wrong type is not excused by an empty list.
TEST(NrbfBinding, MalformedListsAreErrors) {
    struct Case {
        Value items;
        std::int32_t size;
        std::string expected;
    };
    auto two = std::make_shared<ObjectArray>();
    two->elements = {Value(), Value()};
    for (const Case& c :
         {Case{Value::FromArray(two), 3, "has _size 3 but only 2 items"},
          Case{Value::FromArray(two), -1, "negative _size"}, Case{Value(), 1, "no _items array"},
          Case{Value::FromString("x"), 0, "expected an array, found string"}}) {
        auto record = MakeRecord(ListClassName("X"), "");
        record->Add("_items", c.items).Add("_size", Value::Of(c.size));
        auto items = ListItems(Value::FromRecord(record));
        ASSERT_FALSE(items.Ok()) << c.expected;
        EXPECT_NE(items.Error().what.find(c.expected), std::string::npos) << items.Error().what;
    }
    // A null _items is accepted when _size is 0 and gives an empty list; with _size 1 the same
    // null was an error above.
    auto empty = MakeRecord(ListClassName("X"), "");
    empty->Add("_items", Value()).Add("_size", Value::Of(std::int32_t{0}));
    auto none = ListItems(Value::FromRecord(empty));
    ASSERT_TRUE(none.Ok());
    EXPECT_TRUE(none.Value().empty());
}

TEST(NrbfBinding, ArraysAndListsBindToVectors) {
    auto mask = std::make_shared<PrimitiveArray>();
    mask->elementType = PrimitiveType::Boolean;
    mask->elements = {true, false, true};
    auto record = MakeRecord("Game.LevelProgress", "GameLib");
    record->Add("ObjectiveMask", Value::FromArray(mask))
        .Add("Ids", MakeList("System.Int32", Value::FromArray(std::make_shared<PrimitiveArray>())));
    const Value stored = ReadBack(Value::FromRecord(record));
    RecordBinder binder(*stored.AsRecord());
    std::vector<bool> objectives;
    // Holds an element beforehand, so that finding it empty later proves that the read replaced
    // the content instead of adding to it.
    std::vector<std::int64_t> ids = {1};
    ASSERT_TRUE(binder.Read("ObjectiveMask", objectives).Ok());
    ASSERT_TRUE(binder.Read("Ids", ids).Ok());
    EXPECT_EQ(objectives, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(ids.empty());
    // The array binds as a whole but its elements are Boolean, so the conversion stops at the
    // first one and the error gives its index.
    std::vector<float> wrong;
    auto status = binder.Read("ObjectiveMask", wrong);
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().what.find("element 0: expected a 32-bit float"), std::string::npos)
        << status.Error().what;
}

// The values make the trip to bytes and back unchanged, so exact comparison is right even for
// 0.7071f, which has no exact binary form: the same float returns.
TEST(NrbfBinding, VectorRotationAndColourShapes) {
    auto record = MakeRecord("Game.PlayerSaver", "GameLib");
    record->Add("Position", MakeFloat3({1.0f, -2.0f, 3.5f}))
        .Add("Rotation", MakeFloat4({0.0f, 0.7071f, 0.0f, 0.7071f}))
        .Add("Color", MakeFloatColor({1.0f, 0.0f, 0.5f, 1.0f}));
    const Value stored = ReadBack(Value::FromRecord(record));
    RecordBinder binder(*stored.AsRecord());
    Float3 position;
    Float4 rotation;
    FloatColor color;
    ASSERT_TRUE(binder.Require("Position", position).Ok());
    ASSERT_TRUE(binder.Require("Rotation", rotation).Ok());
    ASSERT_TRUE(binder.Require("Color", color).Ok());
    EXPECT_EQ(position, (Float3{1.0f, -2.0f, 3.5f}));
    EXPECT_EQ(rotation, (Float4{0.0f, 0.7071f, 0.0f, 0.7071f}));
    EXPECT_EQ(color, (FloatColor{1.0f, 0.0f, 0.5f, 1.0f}));

    // A colour is not a rotation: the member names bind.
    Float4 notRotation;
    auto status = binder.Read("Color", notRotation);
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().what.find("Single member 'x'"), std::string::npos)
        << status.Error().what;

    // Here the names match but the members are Double. They would have to be narrowed to Single,
    // which is refused although 1, 2 and 3 are exact in either type.
    auto doubles = MakeRecord("Game.Vector", "GameLib");
    doubles->Add("x", Value::Of(1.0)).Add("y", Value::Of(2.0)).Add("z", Value::Of(3.0));
    EXPECT_FALSE(ReadFloat3(Value::FromRecord(doubles)).Ok());
}

// The second argument of Of is the caller's own wording for the value, and it is placed in the
// error text. The constructor used in other tests takes a record directly, so this type check
// belongs to Of.
TEST(NrbfBinding, BinderOfANonRecordIsAnError) {
    auto binder = RecordBinder::Of(Value::FromString("x"), "the save index");
    ASSERT_FALSE(binder.Ok());
    EXPECT_EQ(binder.Error().what, "expected the save index as a record, found string");
}

}  // namespace
}  // namespace engine::nrbf
