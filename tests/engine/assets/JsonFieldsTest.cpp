/*
 * Checks how registered types are read from and written to JSON, from plain values up to assets
 * and references between objects. ReadFields and WriteFields work through a type description,
 * while a context carries the flags, the callbacks, the warning tally and the names used in
 * messages. Bad input is expected to warn and leave defaults in place rather than fail. The
 * fixture supplies the descriptions, a read context and a log capture; tests that loop over cases
 * reset the last two where exact counts matter.
 */
#include "engine/assets/JsonFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using nlohmann::json;

enum class Mood { Calm = 0, Wary = 1, Hostile = 2 };

struct Stop {
    std::string name;
    float wait = 0;
};

// Places a record inside a record, so reading Everything has to descend two levels to reach the
// name of the stop.
struct Inner {
    Stop stop;
    std::int32_t level = 0;
};

// One field of every kind that is not a reference, none at its zero value
// where a zero would hide a field that was not read.
struct Everything {
    bool flag = false;
    std::int32_t count = -7;
    std::int64_t big = 0;
    std::uint8_t byte = 9;
    float speed = 0;
    double precise = 0;
    std::string text = "default";
    Mood mood = Mood::Calm;
    Vector2 aim;
    Vector3 offset{-1, -1, -1};
    Vector4 plane{-1, -1, -1, -1};
    Quaternion facing;
    Color tint{1, 1, 1, 1};
    std::vector<std::int32_t> numbers = {9, 9, 9, 9};
    std::vector<Stop> stops;
    std::array<float, 3> weights = {7, 7, 7};
    Inner inner;
    std::int32_t secret = 0;  // checkpoints only
};

// Two separate asset types make it possible for a path to load successfully and still not suit the
// field.
class Sound final : public Asset {};
class Texture final : public Asset {};

class Lamp final : public Behaviour {};

// Has one field per kind of link: an asset, an object, a component and a list of objects. The list
// shows that references inside containers are handled one by one.
struct Holder {
    std::shared_ptr<Sound> clip;
    Ref<GameObject> target;
    Ref<Lamp> lamp;
    std::vector<Ref<GameObject>> crowd;
};

// A component whose reflected base sits behind a polymorphic mixin, so the
// base's fields are not at the start of the object.
class Mixin {
public:
    virtual ~Mixin() = default;
    // Acts as a marker. It is not registered, so it must still be -1 after a read; a base field
    // written at the wrong offset could land here.
    double unrelated = -1;
};
class Sentry : public Behaviour {
public:
    std::int32_t range = 1;
};
class Sniper final : public Mixin, public Sentry {
public:
    float zoom = 1;
};

// Initialising this constant registers the types before any fixture is built. Fields given without
// flags count as authored, as the flag tests below show, while Secret passes kSaved alone and so
// stays out of ordinary reads and writes.
const bool kRegistered = [] {
    RegisterType<Sentry>("Test.JsonFields.Sentry").Base<Behaviour>().Field("Range", &Sentry::range);
    RegisterType<Sniper>("Test.JsonFields.Sniper").Base<Sentry>().Field("Zoom", &Sniper::zoom);
    RegisterEnum<Mood>("Test.JsonFields.Mood", {{"Calm", 0}, {"Wary", 1}, {"Hostile", 2}});
    RegisterType<Stop>("Test.JsonFields.Stop")
        .Field("Name", &Stop::name)
        .Field("Wait", &Stop::wait);
    RegisterType<Inner>("Test.JsonFields.Inner")
        .Field("Stop", &Inner::stop)
        .Field("Level", &Inner::level);
    RegisterType<Everything>("Test.JsonFields.Everything")
        .Field("Flag", &Everything::flag)
        .Field("Count", &Everything::count)
        .Field("Big", &Everything::big)
        .Field("Byte", &Everything::byte)
        .Field("Speed", &Everything::speed)
        .Field("Precise", &Everything::precise)
        .Field("Text", &Everything::text)
        .Field("Mood", &Everything::mood)
        .Field("Aim", &Everything::aim)
        .Field("Offset", &Everything::offset)
        .Field("Plane", &Everything::plane)
        .Field("Facing", &Everything::facing)
        .Field("Tint", &Everything::tint)
        .Field("Numbers", &Everything::numbers)
        .Field("Stops", &Everything::stops)
        .Field("Weights", &Everything::weights)
        .Field("Inner", &Everything::inner)
        .Field("Secret", &Everything::secret, kSaved);
    RegisterType<Holder>("Test.JsonFields.Holder")
        .Field("Clip", &Holder::clip)
        .Field("Target", &Holder::target)
        .Field("Lamp", &Holder::lamp)
        .Field("Crowd", &Holder::crowd);
    return true;
}();

// Together with kWhere this goes into the read context, and the tests then look for both strings
// in the warnings.
constexpr const char* kFile = "Levels/Yard.scene.json";
constexpr const char* kWhere = "Crate/Test.JsonFields.Everything";

// Numbers compare within a float's precision, everything else exactly.
void ExpectJsonNear(const json& actual, const json& expected, const std::string& path = "") {
    // Applies only when both sides are numbers, so 3 matches 3.0, while a null in place of a
    // number falls through to the exact comparison and fails.
    if (expected.is_number() && actual.is_number()) {
        EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-6) << path;
    } else if (expected.is_array() && actual.is_array() && expected.size() == actual.size()) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ExpectJsonNear(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
        }
    } else if (expected.is_object() && actual.is_object() && expected.size() == actual.size()) {
        // The sizes are already equal here, so finding each expected key in the actual object
        // proves that the key sets are the same.
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            ASSERT_TRUE(actual.contains(it.key())) << path << "." << it.key();
            ExpectJsonNear(actual[it.key()], it.value(), path + "." + it.key());
        }
    } else {
        // Also reached when kinds or sizes differ, which makes the failure print both values in
        // full.
        EXPECT_EQ(actual, expected) << path;
    }
}

// The framework builds a new fixture for each test, so warnings and log entries from one test do
// not reach the next.
class JsonFields : public ::testing::Test {
protected:
    JsonFields() {
        ctx.file = kFile;
        ctx.where = kWhere;
    }

    // Writes authored fields unless told otherwise, so Secret is absent from the result by
    // default.
    json Written(Everything& e, std::uint32_t flags = kAuthored) {
        JsonWriteContext w;
        w.flags = flags;
        return WriteFields(everything, &e, w);
    }

    // The lookup result is dereferenced during construction, so the types must already be
    // registered by then.
    const TypeDescription& everything = *TypeRegistry::Find("Test.JsonFields.Everything");
    const TypeDescription& holder = *TypeRegistry::Find("Test.JsonFields.Holder");
    JsonReadContext ctx;
    LogCapture log;
};

TEST_F(JsonFields, EveryKindRoundTripsThroughText) {
    ASSERT_TRUE(kRegistered);
    Everything original;
    original.flag = true;
    // The integers sit at the ends of their ranges. The largest int64 has no exact double, so a
    // detour through floating point would change it.
    original.count = std::numeric_limits<std::int32_t>::min();
    original.big = std::numeric_limits<std::int64_t>::max();
    original.byte = 255;
    original.speed = 0.1f;
    original.precise = 1.0 / 3.0;
    // Mixes multi-byte characters with quotes and a line break, which have to be escaped in the
    // text and restored from it.
    original.text = "Grüße, 世界 ✓ \"quoted\"\n";
    original.mood = Mood::Hostile;
    original.aim = {1.25f, -2.5f};
    original.offset = {0.1f, 0.2f, 0.3f};
    original.plane = {1, 2, 3, 4};
    original.facing = {0.5f, -0.5f, 0.5f, 0.5f};
    original.tint = {0.2f, 0.4f, 0.6f, 0.8f};
    // Three elements against the four the field starts with, so the old list must be replaced;
    // overwriting in place would leave a 9 at the end.
    original.numbers = {3, -1, 2};
    original.stops = {{"gate", 1.5f}, {"yard", 0}};
    original.weights = {0.25f, 0.5f, 0.75f};
    original.inner = {{"roof", 2}, 4};

    // Goes through text instead of handing the JSON value over directly, so number formatting and
    // string escaping are part of the round trip.
    const std::string text = Written(original).dump();
    Everything copy;
    ReadFields(everything, &copy, json::parse(text), ctx);
    EXPECT_EQ(ctx.warnings, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    EXPECT_EQ(copy.flag, original.flag);
    EXPECT_EQ(copy.count, original.count);
    EXPECT_EQ(copy.big, original.big);
    EXPECT_EQ(copy.byte, original.byte);
    EXPECT_EQ(copy.speed, original.speed);
    EXPECT_EQ(copy.precise, original.precise);
    EXPECT_EQ(copy.text, original.text);
    EXPECT_EQ(copy.mood, original.mood);
    EXPECT_EQ(copy.aim, original.aim);
    EXPECT_EQ(copy.offset, original.offset);
    EXPECT_EQ(copy.plane, original.plane);
    // Compared within a few units in the last place, unlike the other float fields, which must
    // match bit for bit.
    EXPECT_FLOAT_EQ(copy.facing.x, original.facing.x);
    EXPECT_FLOAT_EQ(copy.facing.y, original.facing.y);
    EXPECT_FLOAT_EQ(copy.facing.z, original.facing.z);
    EXPECT_FLOAT_EQ(copy.facing.w, original.facing.w);
    EXPECT_EQ(copy.tint, original.tint);
    EXPECT_EQ(copy.numbers, original.numbers);
    ASSERT_EQ(copy.stops.size(), 2u);
    EXPECT_EQ(copy.stops[0].name, "gate");
    EXPECT_EQ(copy.stops[0].wait, 1.5f);
    EXPECT_EQ(copy.stops[1].name, "yard");
    EXPECT_EQ(copy.weights, original.weights);
    EXPECT_EQ(copy.inner.stop.name, "roof");
    EXPECT_EQ(copy.inner.stop.wait, 2.0f);
    EXPECT_EQ(copy.inner.level, 4);
}

// Fixes the written form where the reader accepts several: names for enumerators, arrays for
// vectors, rotations and colours.
TEST_F(JsonFields, WritesNamedEnumsByNameAndVectorsAsArrays) {
    Everything e;
    e.mood = Mood::Wary;
    e.offset = {1, 2, 3};
    const json out = Written(e);
    EXPECT_EQ(out["Mood"], "Wary");
    EXPECT_EQ(out["Offset"], json::array({1.0, 2.0, 3.0}));
    // The untouched rotation is the identity, and its 1 in last place shows the order x, y, z, w.
    EXPECT_EQ(out["Facing"], json::array({0.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(out["Tint"], json::array({1.0, 1.0, 1.0, 1.0}));
    EXPECT_FALSE(out.contains("Secret")) << "not an authored field";
}

// JSON has no notation for infinity or NaN. Reading such a null back is refused with a warning, so
// the field then keeps its default.
TEST_F(JsonFields, NonFiniteNumbersAreWrittenAsNull) {
    Everything e;
    e.speed = std::numeric_limits<float>::infinity();
    e.precise = std::nan("");
    const json out = Written(e);
    EXPECT_TRUE(out["Speed"].is_null());
    EXPECT_TRUE(out["Precise"].is_null());
}

struct FormCase {
    const char* field;
    const char* input;
    // Differs from the input where a shorthand was used. For example "#FF8000" comes back as [1,
    // 0.50196078, 0, 1]: 0x80 is 128, 128 / 255 is 0.50196078, and the missing alpha becomes 1.
    const char* written;  // what the field writes back after reading `input`
};

// Reads one field into a new object and writes it out again, so the written form shows how each
// accepted spelling was understood.
TEST_F(JsonFields, ReadsEveryAcceptedForm) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so integers must stay integers. A
    // number without an enumerator, such as 7, is kept and written as a number. An object may name
    // some components and the others keep their defaults: {"x": 1, "z": 2} over (-1, -1, -1) gives
    // [1, -1, 2]. Euler angles are in degrees: 90 about y gives y and w of 0.70710678, the sine
    // and cosine of 45 degrees.
    const FormCase cases[] = {
        {"Flag", "true", "true"},
        {"Count", "2147483647", "2147483647"},
        {"Count", "-2147483648", "-2147483648"},
        {"Big", "9007199254740993", "9007199254740993"},
        {"Big", "-9223372036854775808", "-9223372036854775808"},
        {"Byte", "0", "0"},
        {"Byte", "255", "255"},
        {"Speed", "2.5", "2.5"},
        {"Speed", "3", "3.0"},
        {"Precise", "-1e-300", "-1e-300"},
        {"Text", R"("Grüße ✓")", R"("Grüße ✓")"},
        {"Text", R"("")", R"("")"},
        {"Mood", R"("Hostile")", R"("Hostile")"},
        {"Mood", "1", R"("Wary")"},
        {"Mood", "7", "7"},
        {"Aim", "[1.5, -2]", "[1.5, -2]"},
        {"Aim", R"({"y": 3})", "[0, 3]"},
        {"Offset", "[1, 2, 3]", "[1, 2, 3]"},
        {"Offset", R"({"x": 1, "z": 2})", "[1, -1, 2]"},
        {"Plane", "[1, 2, 3, 4]", "[1, 2, 3, 4]"},
        {"Plane", R"({"w": 0.5})", "[-1, -1, -1, 0.5]"},
        {"Facing", "[0, 0.6, 0, 0.8]", "[0, 0.6, 0, 0.8]"},
        {"Facing", R"({"euler": [0, 90, 0]})", "[0, 0.70710678, 0, 0.70710678]"},
        {"Facing", R"({"euler": {"y": 90}})", "[0, 0.70710678, 0, 0.70710678]"},
        {"Facing", R"({"euler": [90, 0, 0]})", "[0.70710678, 0, 0, 0.70710678]"},
        {"Tint", "[1, 0.5, 0.25]", "[1, 0.5, 0.25, 1]"},
        {"Tint", "[1, 0.5, 0.25, 0.5]", "[1, 0.5, 0.25, 0.5]"},
        {"Tint", R"("#FF8000")", "[1, 0.50196078, 0, 1]"},
        {"Tint", R"("#00ff0080")", "[0, 1, 0, 0.50196078]"},
        {"Tint", R"({"r": 0.5, "a": 0.25})", "[0.5, 1, 1, 0.25]"},
        {"Numbers", "[3, 1, 2]", "[3, 1, 2]"},
        {"Numbers", "[]", "[]"},
        {"Stops", R"([{"Name": "gate", "Wait": 1.5}, {"Name": "yard"}])",
         R"([{"Name": "gate", "Wait": 1.5}, {"Name": "yard", "Wait": 0}])"},
        {"Weights", "[0.5, 1, 2]", "[0.5, 1, 2]"},
        {"Inner", R"({"Stop": {"Name": "roof"}, "Level": 3})",
         R"({"Stop": {"Name": "roof", "Wait": 0}, "Level": 3})"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.input);
        Everything e;
        // The nested braces make an object with one key, since the inner pair starts with a
        // string.
        ReadFields(everything, &e, json{{c.field, json::parse(c.input)}}, ctx);
        // The tally is not reset between cases, because it has to stay at zero throughout.
        EXPECT_EQ(ctx.warnings, 0);
        ExpectJsonNear(Written(e)[c.field], json::parse(c.written));
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// In contrast to FormCase no written form is needed, since a rejected value must leave the field
// as it was.
struct RejectedCase {
    const char* field;
    const char* input;
    const char* expects;  // the type named in the warning
};

// The warning has to say where the value stands and what was expected, and the refusal must leave
// no partial change behind.
TEST_F(JsonFields, RejectedValuesWarnNamingFileObjectAndFieldAndKeepTheDefault) {
    // Nothing is converted across kinds: 1 is no bool, "3" is no int, and 2.0 is no long although
    // it is whole. Enumerator names are case-sensitive. Limits are tested one step outside, such
    // as 2147483648 for an int and 256 for a byte. In {"x": 1, "y": "2"} the x is valid, but the
    // bad y makes the whole vector fail.
    const RejectedCase cases[] = {
        {"Flag", "1", "bool"},
        {"Flag", R"("true")", "bool"},
        {"Count", "2147483648", "int"},
        {"Count", "-2147483649", "int"},
        {"Count", "18446744073709551615", "int"},
        {"Count", "1.5", "int"},
        {"Count", R"("3")", "int"},
        {"Big", "18446744073709551615", "long"},
        {"Big", "2.0", "long"},
        {"Byte", "256", "byte"},
        {"Byte", "-1", "byte"},
        {"Byte", "1.5", "byte"},
        {"Byte", R"("7")", "byte"},
        {"Speed", R"("fast")", "float"},
        {"Speed", "null", "float"},
        {"Precise", "[1]", "double"},
        {"Text", "5", "string"},
        {"Mood", R"("Furious")", "enum"},
        {"Mood", R"("hostile")", "enum"},
        {"Mood", "1.5", "enum"},
        {"Aim", "[1]", "Vector2"},
        {"Aim", "[1, 2, 3]", "Vector2"},
        {"Aim", "5", "Vector2"},
        {"Offset", R"([1, "2", 3])", "Vector3"},
        {"Offset", R"({"x": 1, "y": "2"})", "Vector3"},
        {"Plane", R"({"x": 1, "w": null})", "Vector4"},
        {"Facing", "[0, 0, 1]", "Quaternion"},
        {"Facing", R"({"euler": [1, 2]})", "Quaternion"},
        {"Facing", R"({"x": 0.5, "w": "1"})", "Quaternion"},
        {"Facing", R"("north")", "Quaternion"},
        {"Tint", R"("#GG0000")", "Color"},
        {"Tint", R"("red")", "Color"},
        {"Tint", "[1, 0]", "Color"},
        {"Tint", R"([1, 0, "x"])", "Color"},
        {"Numbers", "5", "list of int"},
        {"Numbers", R"({"0": 1})", "list of int"},
        {"Stops", R"({"Name": "gate"})", "list of record"},
        {"Weights", R"("1,2,3")", "array of float"},
        {"Inner", "[1]", "record"},
    };
    // The JSON of an untouched object is the expected result of each case, which saves listing the
    // defaults again.
    Everything pristine;
    const json defaults = Written(pristine);
    for (const RejectedCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.input);
        // Both the log and the tally are cleared, because each case demands exactly one warning.
        log.Clear();
        ctx.warnings = 0;
        Everything e;
        ReadFields(everything, &e, json{{c.field, json::parse(c.input)}}, ctx);
        EXPECT_EQ(ctx.warnings, 1);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        // The count check above does not end the test when it fails, so an empty log must be
        // handled before back() is called, which is undefined on an empty vector.
        const std::string message = log.Entries().empty() ? "" : log.Entries().back().message;
        EXPECT_NE(message.find(kFile), std::string::npos) << message;
        EXPECT_NE(message.find(kWhere), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("field '") + c.field + "' expects " + c.expects),
                  std::string::npos)
            << message;
        // Compares all authored fields, so a write that went into a neighbouring field would be
        // caught too.
        EXPECT_EQ(Written(e), defaults) << "the whole value keeps its default";
    }
}

// The warning is given as text here because these messages take different forms: a wrong kind, a
// wrong count or an unknown name.
struct PartCase {
    const char* field;
    const char* input;
    const char* written;
    const char* warning;
};

// Containers are more lenient than vectors and colours: a bad element or field costs only itself,
// not the whole value.
TEST_F(JsonFields, ABadPartOfAListArrayOrRecordWarnsAndTheRestIsRead) {
    // In [1, "x", 3] the bad element becomes 0, a new element's default rather than the 9 the list
    // held before, and the 3 keeps its position. A fixed array keeps what is not supplied, so [1,
    // 2] over (7, 7, 7) gives [1, 2, 7], and a fourth value is dropped. Inside a record the
    // warning names the inner field, such as 'Name', without the outer one.
    const PartCase cases[] = {
        {"Numbers", R"([1, "x", 3])", "[1, 0, 3]", "field 'Numbers[1]' expects int"},
        {"Weights", "[1, 2]", "[1, 2, 7]", "field 'Weights' holds 2 values, 3 expected"},
        {"Weights", "[1, 2, 3, 4]", "[1, 2, 3]", "field 'Weights' holds 4 values, 3 expected"},
        {"Stops", R"([{"Name": 5, "Wait": 2}])", R"([{"Name": "", "Wait": 2}])",
         "field 'Name' expects string"},
        {"Stops", R"([{"Nmae": "a", "Wait": 2}])", R"([{"Name": "", "Wait": 2}])",
         "Test.JsonFields.Stop has no field 'Nmae'"},
        {"Inner", R"({"Level": "high", "Stop": {"Wait": 2}})",
         R"({"Stop": {"Name": "", "Wait": 2}, "Level": 0})", "field 'Level' expects int"},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.input);
        log.Clear();
        ctx.warnings = 0;
        Everything e;
        ReadFields(everything, &e, json{{c.field, json::parse(c.input)}}, ctx);
        EXPECT_EQ(ctx.warnings, 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, kFile));
        ExpectJsonNear(Written(e)[c.field], json::parse(c.written));
    }
}

// A misspelt key is reported with the type that lacks it, and the valid keys beside it still take
// effect.
TEST_F(JsonFields, UnknownFieldWarnsAndTheOtherFieldsLoad) {
    Everything e;
    ReadFields(everything, &e, json::parse(R"({"Cuont": 3, "Count": 4, "Text": "x"})"), ctx);
    EXPECT_EQ(ctx.warnings, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Crate/Test.JsonFields.Everything: Test.JsonFields.Everything has no "
                             "field 'Cuont'"));
    EXPECT_EQ(e.count, 4);
    EXPECT_EQ(e.text, "x");
}

TEST_F(JsonFields, FieldsThatAreNotAnObjectWarnAndChangeNothing) {
    Everything e;
    ReadFields(everything, &e, json::array({1, 2}), ctx);
    EXPECT_EQ(ctx.warnings, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "must be a JSON object"));
    // -7 is the default, which shows that the array elements were not assigned to fields by
    // position.
    EXPECT_EQ(e.count, -7);
}

// A field outside the requested flags is treated as unknown, so it draws the same warning as a
// misspelt name.
TEST_F(JsonFields, FlagsChooseWhichFieldsAreReadAndWritten) {
    Everything e;
    ReadFields(everything, &e, json{{"Secret", 5}}, ctx);
    EXPECT_EQ(e.secret, 0) << "a checkpoint field is not authored";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no field 'Secret'"));

    // The same two fields swap roles: under kSaved, Secret is accepted and Count is the unknown
    // one.
    ReadFields(everything, &e, json{{"Secret", 5}, {"Count", 1}}, ctx, kSaved);
    EXPECT_EQ(e.secret, 5);
    EXPECT_EQ(e.count, -7) << "Count is authored only";
    // The earlier warning is still in the log, but it names another field and cannot satisfy this
    // check.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no field 'Count'"));

    EXPECT_EQ(Written(e, kSaved), json({{"Secret", 5}}));
    // Combined flags select the union: a field needs just one of them to be written.
    const json both = Written(e, kAuthored | kSaved);
    EXPECT_TRUE(both.contains("Secret"));
    EXPECT_TRUE(both.contains("Count"));
}

// A value on its own has no registered field name, so the caller passes the label that warnings
// should use.
TEST_F(JsonFields, ReadsAndWritesOneValueOnItsOwn) {
    Vector3 v{9, 9, 9};
    ReadValue(ValueTypeOf<Vector3>(), &v, json::parse("[1, 2, 3]"), ctx, "position");
    EXPECT_EQ(v, Vector3(1, 2, 3));
    // The refused text leaves the result of the previous read, 1, 2, 3, in place and not the
    // initial nines.
    ReadValue(ValueTypeOf<Vector3>(), &v, json::parse(R"("up")"), ctx, "position");
    EXPECT_EQ(v, Vector3(1, 2, 3));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "field 'position' expects Vector3, found \"up\""));

    JsonWriteContext w;
    const std::vector<Stop> stops = {{"a", 1}};
    EXPECT_EQ(WriteValue(ValueTypeOf<std::vector<Stop>>(), &stops, w),
              json::parse(R"([{"Name": "a", "Wait": 1.0}])"));
}

// Range is registered on Sentry but read through the description of Sniper, so the object pointer
// has to be moved to the Sentry part before the field offset is applied.
TEST_F(JsonFields, BaseFieldsBehindAnotherBaseAreReadAndWrittenInPlace) {
    const TypeDescription& sniper = *TypeRegistry::Find("Test.JsonFields.Sniper");
    Sniper s;
    ReadFields(sniper, &s, json{{"Range", 40}, {"Zoom", 4}}, ctx);
    EXPECT_EQ(ctx.warnings, 0);
    EXPECT_EQ(s.range, 40);
    EXPECT_EQ(s.zoom, 4.0f);
    EXPECT_EQ(s.unrelated, -1) << "nothing else was written";
    JsonWriteContext w;
    EXPECT_EQ(WriteFields(sniper, &s, w), json({{"Range", 40}, {"Zoom", 4.0}}));
}

// ---- assets ----

struct AssetCase {
    const char* input;
    bool withLoader;
    // For refused input this is "Audio/Old", the asset the field held before the read; an empty
    // path means that the field was cleared.
    const char* expectedPath;  // "" for no asset
    const char* warning;       // null for none
};

TEST_F(JsonFields, AssetFieldsLoadByPathAndCheckTheAssetType) {
    // The transparent comparator lets the loader look up a string_view without building a string
    // first.
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
    assets["Audio/Step"] = std::make_shared<Sound>();
    assets["Textures/Wall"] = std::make_shared<Texture>();
    for (auto& [path, asset] : assets) {
        asset->SetPath(path);
    }
    const AssetCase cases[] = {
        {R"("Audio/Step")", true, "Audio/Step", nullptr},
        {"null", true, "", nullptr},
        {R"("Textures/Wall")", true, "Audio/Old",
         "field 'Clip': asset 'Textures/Wall' is of the wrong type"},
        {R"("Audio/Missing")", true, "Audio/Old", "'Audio/Missing' could not be loaded"},
        {R"("Audio/Step")", false, "Audio/Old", "no assets can be loaded here"},
        {"5", true, "Audio/Old", "field 'Clip' expects asset"},
    };
    for (const AssetCase& c : cases) {
        SCOPED_TRACE(c.input);
        log.Clear();
        ctx.warnings = 0;
        // Cleared on each round, so a case without a loader cannot use the one left by the case
        // before it.
        ctx.loadAsset = nullptr;
        if (c.withLoader) {
            ctx.loadAsset = [&](std::string_view path) -> std::shared_ptr<Asset> {
                auto it = assets.find(path);
                // An unknown path yields null, which the reader reports as an asset that could not
                // be loaded.
                return it == assets.end() ? nullptr : it->second;
            };
        }
        Holder h;
        // The field starts with an asset, so that being cleared by null and being kept after a
        // refusal give different results.
        h.clip = std::make_shared<Sound>();
        h.clip->SetPath("Audio/Old");
        ReadFields(holder, &h, json{{"Clip", json::parse(c.input)}}, ctx);
        EXPECT_EQ(h.clip ? h.clip->Path() : "", c.expectedPath);
        if (c.warning) {
            EXPECT_EQ(ctx.warnings, 1);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        } else {
            EXPECT_EQ(ctx.warnings, 0);
        }
    }
}

// No asset and an asset without a path both become null, so an asset made in code is lost when the
// JSON is read back.
TEST_F(JsonFields, AssetFieldsWriteTheirPathOrNull) {
    JsonWriteContext w;
    Holder h;
    EXPECT_TRUE(WriteFields(holder, &h, w)["Clip"].is_null());
    h.clip = std::make_shared<Sound>();
    EXPECT_TRUE(WriteFields(holder, &h, w)["Clip"].is_null()) << "made in code, no path";
    h.clip->SetPath("Audio/Step");
    EXPECT_EQ(WriteFields(holder, &h, w)["Clip"], "Audio/Step");
}

// With a writer on the context, its result goes into the output as it is, and the path no longer
// decides anything.
TEST_F(JsonFields, AnAssetWriterOnTheContextWritesEverySetAsset) {
    JsonWriteContext w;
    std::vector<const Asset*> seen;
    // The number is the count of calls so far, so "#1" followed by "#2" shows one call per write,
    // even for the same asset.
    w.writeAsset = [&](const std::shared_ptr<Asset>& asset) -> json {
        seen.push_back(asset.get());
        return "#" + std::to_string(seen.size());
    };
    Holder h;
    EXPECT_TRUE(WriteFields(holder, &h, w)["Clip"].is_null()) << "no asset, no call";
    EXPECT_TRUE(seen.empty());
    h.clip = std::make_shared<Sound>();
    EXPECT_EQ(WriteFields(holder, &h, w)["Clip"], "#1") << "also an asset without a path";
    h.clip->SetPath("Audio/Step");
    EXPECT_EQ(WriteFields(holder, &h, w)["Clip"], "#2");
    EXPECT_EQ(seen, (std::vector<const Asset*>{h.clip.get(), h.clip.get()}));
}

// ---- references ----

TEST_F(JsonFields, IdReferencesWaitForTheCaller) {
    World world;
    GameObject& old = world.CreateGameObject("old");
    Holder h;
    // The field already points somewhere, so an early assignment or a premature clearing would
    // both be visible.
    h.target = &old;
    ctx.where = "Crate/Test.JsonFields.Holder";
    // Three reference values are read but only two wait: the null in the list needs no lookup and
    // leaves an empty reference at index 1.
    ReadFields(holder, &h, json::parse(R"({"Target": {"ref": 7}, "Crowd": [{"ref": 1}, null]})"),
               ctx);
    EXPECT_EQ(ctx.warnings, 0);
    EXPECT_EQ(h.target.Get(), &old) << "nothing is assigned while reading";
    ASSERT_EQ(ctx.pendingRefs.size(), 2u);
    // Fields are read in the object's key order, not the declaration order.
    const auto byId = [&](std::int64_t id) -> const JsonReadContext::PendingRef& {
        // The search goes by id, so the test does not depend on the order in which the references
        // were queued.
        const auto it = std::find_if(ctx.pendingRefs.begin(), ctx.pendingRefs.end(),
                                     [&](const auto& p) { return p.id == id; });
        if (it == ctx.pendingRefs.end()) {
            // There is nothing to return a reference to in this case; the exception makes the test
            // fail with the missing id in its message.
            throw std::runtime_error("no pending reference to id " + std::to_string(id));
        }
        return *it;
    };
    const auto& target = byId(7);
    // The pending entry holds the address of the field itself, so the holder must not move before
    // the caller resolves it.
    EXPECT_EQ(target.field, static_cast<void*>(&h.target));
    // Compared by address: the entry points at the shared description of the value type and holds
    // no copy.
    EXPECT_EQ(target.type, &ValueTypeOf<Ref<GameObject>>());
    EXPECT_EQ(target.where, "Crate/Test.JsonFields.Holder.Target");
    ASSERT_EQ(h.crowd.size(), 2u);
    const auto& first = byId(1);
    // Points into the vector's storage, so the list must have its final size when this is
    // recorded, and resizing it before resolving would leave the address dangling.
    EXPECT_EQ(first.field, static_cast<void*>(&h.crowd[0]));
    EXPECT_EQ(first.where, "Crate/Test.JsonFields.Holder.Crowd[0]");
}

// The reads run one after another on the same holder, and each check builds on the references the
// previous read left.
TEST_F(JsonFields, HandleReferencesResolveAtOnceAndNullClears) {
    World world;
    GameObject& withLamp = world.CreateGameObject("withLamp");
    Lamp& lamp = withLamp.AddComponent<Lamp>();
    GameObject& bare = world.CreateGameObject("bare");
    // A handle is written as the pair of slot and generation, in that order.
    const auto handleOf = [](const Object& o) {
        return json{{"handle", json::array({o.Handle().slot, o.Handle().generation})}};
    };

    Holder h;
    // The Lamp field gets the handle of an object, and the reader finds the component on it.
    // Objects and components are thus interchangeable as long as the wanted type can be reached.
    ReadFields(holder, &h, json{{"Target", handleOf(bare)}, {"Lamp", handleOf(withLamp)}}, ctx);
    EXPECT_EQ(ctx.warnings, 0);
    EXPECT_EQ(h.target.Get(), &bare);
    EXPECT_EQ(h.lamp.Get(), &lamp) << "an object given for a component field means its component";

    ReadFields(holder, &h, json{{"Target", handleOf(lamp)}}, ctx);
    EXPECT_EQ(h.target.Get(), &withLamp)
        << "a component given for an object field means its object";

    // This object has no Lamp, so there is nothing to convert to, and the reference from the first
    // read stays.
    ReadFields(holder, &h, json{{"Lamp", handleOf(bare)}}, ctx);
    EXPECT_EQ(ctx.warnings, 1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "field 'Lamp' refers to an object of another type"));
    EXPECT_EQ(h.lamp.Get(), &lamp);

    // Null is an answer in itself: it clears the references at once and leaves nothing for the
    // caller to resolve.
    ReadFields(holder, &h, json::parse(R"({"Target": null, "Lamp": null})"), ctx);
    EXPECT_FALSE(h.target.IsAlive());
    EXPECT_FALSE(h.lamp.IsAlive());
    EXPECT_TRUE(ctx.pendingRefs.empty());
}

// A reference that is refused must neither change the field nor queue a pending entry, since a
// queued one could overwrite the kept reference later.
TEST_F(JsonFields, MalformedReferencesWarnAndKeepTheReference) {
    World world;
    GameObject& kept = world.CreateGameObject("kept");
    // An id must be a whole number, and a handle must be two whole numbers. A bare number or name
    // is not accepted, nor is an object with an unknown key such as "id".
    const char* inputs[] = {
        "5",
        R"("kept")",
        R"({"ref": "1"})",
        R"({"ref": 1.5})",
        R"({"handle": [1]})",
        R"({"handle": ["a", 1]})",
        R"({"handle": [-1, 0.5]})",
        R"({"id": 1})",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        log.Clear();
        ctx.warnings = 0;
        Holder h;
        h.target = &kept;
        ReadFields(holder, &h, json{{"Target", json::parse(input)}}, ctx);
        EXPECT_EQ(ctx.warnings, 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "field 'Target' expects object reference"));
        EXPECT_EQ(h.target.Get(), &kept);
        EXPECT_TRUE(ctx.pendingRefs.empty());
    }
}

// How a target is identified is left to the caller. Without a writer, even a live reference comes
// out as null.
TEST_F(JsonFields, ReferencesAreWrittenByTheContextOrAsNull) {
    World world;
    GameObject& o = world.CreateGameObject("o");
    Holder h;
    h.target = &o;
    // One set and one empty entry, to show that the writer is consulted per element and that the
    // empty one keeps its place as null.
    h.crowd = {Ref<GameObject>(&o), Ref<GameObject>()};
    JsonWriteContext plain;
    const json withoutWriter = WriteFields(holder, &h, plain);
    EXPECT_TRUE(withoutWriter["Target"].is_null());

    JsonWriteContext w;
    std::vector<const Object*> asked;
    w.writeRef = [&](const Object* target) {
        asked.push_back(target);
        return json{{"ref", 42}};
    };
    const json out = WriteFields(holder, &h, w);
    EXPECT_EQ(out["Target"], json({{"ref", 42}}));
    EXPECT_TRUE(out["Lamp"].is_null()) << "an empty reference is null without asking";
    EXPECT_EQ(out["Crowd"], json::parse(R"([{"ref": 42}, null])"));
    // Two calls for four references: Target and the first entry of Crowd. Lamp and the second
    // entry are empty and do not reach the writer.
    EXPECT_EQ(asked, (std::vector<const Object*>{&o, &o}));
}

}  // namespace
}  // namespace engine
