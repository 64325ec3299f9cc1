/*
 * Checks that a hook registered through AfterRead runs once a record of its type has been read
 * from JSON, also when that record is nested in another one or sits in a list. The hook sorts the
 * list, derives the count and reports through the callback it is handed. The test then compares
 * the repaired data, the warning tally of the context and the logged text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/JsonFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"

namespace engine {
namespace {

using nlohmann::json;

// A record whose list must stay sorted and whose count follows the list.
struct Ladder {
    std::vector<std::int32_t> rungs;
    std::int32_t count = 0;
};

struct Tower {
    Ladder ladder;
    std::vector<Ladder> spares;
};

void CheckLadder(Ladder& ladder, const std::function<void(std::string_view)>& warn) {
    if (!std::is_sorted(ladder.rungs.begin(), ladder.rungs.end())) {
        warn("rungs out of order");
        std::sort(ladder.rungs.begin(), ladder.rungs.end());
    }
    // Set on each call, outside the branch, so a ladder that needed no sorting gets its count too;
    // count is not a registered field.
    ladder.count = static_cast<std::int32_t>(ladder.rungs.size());
}

const bool kRegistered = [] {
    RegisterType<Ladder>("Test.AfterRead.Ladder")
        .Field("rungs", &Ladder::rungs)
        .AfterRead(&CheckLadder);
    RegisterType<Tower>("Test.AfterRead.Tower")
        .Field("ladder", &Tower::ladder)
        .Field("spares", &Tower::spares);
    return true;
}();

TEST(AfterRead, RunsAfterEveryReadOfTheTypeAndWarnsWithTheFile) {
    ASSERT_TRUE(kRegistered);
    LogCapture capture;
    JsonReadContext ctx;
    ctx.file = "Configs/Tower.json";
    ctx.where = "Tower";
    Tower tower;
    ReadFields(*TypeRegistry::Find("Test.AfterRead.Tower"), &tower,
               json::parse(R"({"ladder": {"rungs": [3, 1, 2]},
                               "spares": [{"rungs": [5]}, {"rungs": [9, 7]}]})"),
               ctx);
    EXPECT_EQ(tower.ladder.rungs, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(tower.ladder.count, 3);
    ASSERT_EQ(tower.spares.size(), 2u);
    EXPECT_EQ(tower.spares[0].count, 1) << "also for a record without problems";
    EXPECT_EQ(tower.spares[1].rungs, (std::vector<std::int32_t>{7, 9}));
    // [3, 1, 2] and [9, 7] are unsorted and warn once each; [5] is in order and adds nothing.
    EXPECT_EQ(ctx.warnings, 2);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "Configs/Tower.json: Tower: rungs out of order"));
}

}  // namespace
}  // namespace engine
