// Authored counts and sizes that drive an allocation declare the range they
// accept; the JSON field reader refuses a value outside it by name.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/assets/JsonFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"

namespace engine {
namespace {

using nlohmann::json;

// The defaults 4 and 1 differ from the values the accepted cases assign, so a kept default can be
// told from a value that was read.
struct Pool {
    std::int32_t slots = 4;
    float radius = 1;
    std::int32_t unbounded = 0;
};

// Range applies to the field named just before it: Slots takes 0..256, Radius takes 0.5..10 and
// Unbounded stays without a range.
const bool kRegistered = [] {
    RegisterType<Pool>("Test.Range.Pool")
        .Field("Slots", &Pool::slots)
        .Range(0, 256)
        .Field("Radius", &Pool::radius)
        .Range(0.5, 10)
        .Field("Unbounded", &Pool::unbounded);
    return true;
}();

TEST(FieldRange, ValuesOutsideTheDeclaredRangeAreRefusedNamingFileObjectAndField) {
    ASSERT_TRUE(kRegistered);
    const TypeDescription& type = *TypeRegistry::Find("Test.Range.Pool");
    EXPECT_FALSE(type.FindField("Unbounded")->range.has_value());
    struct Case {
        const char* fields;
        std::int32_t slots;
        float radius;
        const char* warning;  // empty: none
    };
    // Both ends belong to the range, so 0 and 256 pass. 1e300 and 18446744073709551615 do not fit
    // an int32 either, yet they are reported as outside the range with their authored value, so
    // they must be judged before any narrowing. "many" is no number and gets the warning about the
    // kind instead.
    const Case cases[] = {
        {R"({"Slots": 2147483647})", 4, 1, "field 'Slots' is 2147483647, outside 0..256"},
        {R"({"Slots": -1})", 4, 1, "field 'Slots' is -1, outside 0..256"},
        {R"({"Slots": 1e300})", 4, 1, "field 'Slots' is 1e+300, outside 0..256"},
        {R"({"Slots": 18446744073709551615})", 4, 1,
         "field 'Slots' is 18446744073709551615, outside 0..256"},
        {R"({"Radius": 0.25})", 4, 1, "field 'Radius' is 0.25, outside 0.5..10"},
        {R"({"Slots": 0, "Radius": 0.5})", 0, 0.5f, ""},
        {R"({"Slots": 256, "Radius": 10})", 256, 10, ""},
        {R"({"Slots": "many"})", 4, 1, "field 'Slots' expects"},
        {R"({"Unbounded": 2147483647})", 4, 1, ""},
    };
    // Pool, context and log are new for each case, so a tally of 1 belongs to this case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        LogCapture log;
        Pool pool;
        JsonReadContext ctx;
        ctx.file = "Levels/Pool.json";
        ctx.where = "Spawner/Test.Range.Pool";
        ReadFields(type, &pool, json::parse(c.fields), ctx);
        EXPECT_EQ(pool.slots, c.slots);
        EXPECT_EQ(pool.radius, c.radius);
        if (*c.warning == '\0') {
            EXPECT_EQ(ctx.warnings, 0);
        } else {
            EXPECT_EQ(ctx.warnings, 1);
            EXPECT_TRUE(log.Contains(
                LogLevel::Warning,
                std::string("Levels/Pool.json: Spawner/Test.Range.Pool: ") + c.warning));
        }
    }
}

// Numbers past what a float holds would become infinities in poses and
// speeds; they are refused like any value of the wrong kind.
TEST(FieldRange, NumbersBeyondAFloatAreRefused) {
    const TypeDescription& type = *TypeRegistry::Find("Test.Range.Pool");
    // The largest float is about 3.4e38, so 3.5e38 lies just beyond it although a double holds it
    // easily.
    for (const char* radius : {"1e39", "-1e39", "3.5e38"}) {
        SCOPED_TRACE(radius);
        LogCapture log;
        Pool pool;
        JsonReadContext ctx;
        ctx.file = "Levels/Pool.json";
        ctx.where = "Spawner";
        // The range of Radius excludes these numbers as well, so the log check stops at the field
        // name. The vector below has no range and shows the float limit by itself.
        ReadFields(type, &pool, json::parse(std::string(R"({"Radius": )") + radius + "}"), ctx);
        EXPECT_EQ(pool.radius, 1.0f);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Levels/Pool.json: Spawner: field 'Radius'"));
    }
    Vector3 position{1, 2, 3};
    JsonReadContext ctx;
    // Only the middle component is too large, yet the valid zeros beside it are not stored either:
    // the vector is taken whole or left at 1, 2, 3.
    ReadValue(ValueTypeOf<Vector3>(), &position, json::parse("[0, 1e39, 0]"), ctx, "position");
    EXPECT_EQ(position, Vector3(1, 2, 3));
    EXPECT_EQ(ctx.warnings, 1);
}

}  // namespace
}  // namespace engine
