/*
 * Feeds JSON text through the registered field description of QuestManager and checks which values
 * of ObjectiveCount reach the object. Refused values must leave the field as it was and log a
 * warning built from the context's file and object names.
 */
#include <gtest/gtest.h>

#include "engine/assets/JsonFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"
#include "game/missions/quests/QuestManager.h"

namespace {

using engine::LogLevel;

// An authored objective count drives the size of the objectives' flags: one
// past its range is refused at load, by file, object and field.
TEST(QuestManagerFields, AnObjectiveCountOutOfRangeIsRefusedAtLoad) {
    const engine::TypeDescription* type = engine::TypeRegistry::Find("QuestManager");
    ASSERT_NE(type, nullptr);
    // The largest 32-bit int, a negative number and the first value above the upper bound of 256.
    for (const char* count : {"2147483647", "-5", "257"}) {
        SCOPED_TRACE(count);
        engine::LogCapture log;
        QuestManager runner;
        const int before = runner.ObjectiveCount;
        engine::JsonReadContext ctx;
        ctx.file = "scenes/Level_01.json";
        ctx.where = "Mission/QuestManager";
        engine::ReadFields(
            *type, &runner,
            nlohmann::json::parse(std::string(R"({"ObjectiveCount": )") + count + "}"), ctx);
        EXPECT_EQ(runner.ObjectiveCount, before);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 std::string("scenes/Level_01.json: Mission/QuestManager: field "
                                             "'ObjectiveCount' is ") +
                                     count + ", outside 0..256"));
    }
    // A fresh runner and context, so the warning count covers this read alone: 5 lies inside
    // 0..256 and is stored silently.
    QuestManager runner;
    engine::JsonReadContext ctx;
    engine::ReadFields(*type, &runner, nlohmann::json::parse(R"({"ObjectiveCount": 5})"), ctx);
    EXPECT_EQ(runner.ObjectiveCount, 5);
    EXPECT_EQ(ctx.warnings, 0);
}

}  // namespace
