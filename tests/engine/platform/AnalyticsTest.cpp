/*
 * Checks the analytics event log from both ends: the JSON lines appended to a file in the data
 * folder, and the copies kept in memory. The fixture points the process-wide Application at a
 * temporary folder and resets Analytics around each test, so an event sent through CustomEvent can
 * be read back with Lines() or RecordedEvents(). Several tests put an obstacle where the log
 * belongs and expect a warning that names its path, while the event still reaches memory. The last
 * test needs no fixture, since it looks at the conversion of single values alone.
 */
#include "engine/platform/Analytics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/platform/Application.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/DataFileFaults.h"

namespace {

using engine::Analytics;
using engine::AnalyticsParams;
using engine::AnalyticsValue;
using engine::Application;
using engine::LogCapture;
using engine::LogLevel;
using platform_test::ReadText;

class AnalyticsTest : public ::testing::Test {
protected:
    // The path goes in before the reset, so whatever Analytics does next already uses the
    // temporary folder.
    void SetUp() override {
        Application::SetPersistentDataPath(folder_.Path().string());
        Analytics::ResetForTests();
    }
    void TearDown() override {
        Analytics::ResetForTests();
        Application::ResetForTests();
    }

    [[nodiscard]] std::filesystem::path Log() const { return folder_ / "analytics.log"; }

    // Every line of the log, parsed; keys keep their order.
    [[nodiscard]] std::vector<nlohmann::ordered_json> Lines() const {
        // A missing log reads as empty text and gives no lines. A line that is not valid JSON, a
        // blank one included, makes parse throw and so fails the calling test.
        std::vector<nlohmann::ordered_json> lines;
        std::istringstream text(ReadText(Log()));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(nlohmann::ordered_json::parse(line));
        }
        return lines;
    }

    // GoogleTest builds a new fixture object for each test, so this folder and the log in it are
    // never shared between tests.
    platform_test::TempFolder folder_;
};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLines) {
    // The earlier line ends with a newline, so the first new event starts on a line of its own:
    // one old line plus two events makes the three expected below.
    platform_test::WriteText(Log(),
                             "{\"event\":\"FromAnEarlierRun\",\"time\":\"\",\"params\":{}}\n");
    Analytics::CustomEvent("LevelFinished", {{"level", 3},
                                             {"time", 41.5},
                                             {"alarm", false},
                                             {"name", "Доки"},
                                             {"big", std::int64_t{1} << 40}});
    Analytics::CustomEvent("GameStarted");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "FromAnEarlierRun") << "appended, not replaced";
    const auto& line = lines[1];
    EXPECT_EQ(line["event"], "LevelFinished");
    // regex_match must cover the whole string, so exactly three fractional digits and a closing Z
    // are required.
    EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << line["time"];
    const auto& params = line["params"];
    // ordered_json keeps the order in the file. The plain json type would sort the keys (alarm,
    // big, level, name, time) and hide a change of order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : params.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "time", "alarm", "name", "big"}));
    EXPECT_TRUE(params["level"].is_number_integer());
    EXPECT_EQ(params["level"], 3);
    EXPECT_EQ(params["time"], 41.5);
    EXPECT_EQ(params["alarm"], false);
    EXPECT_EQ(params["name"], "Доки");
    // 2^40 does not fit in 32 bits, so a narrowing anywhere on the way would show here.
    EXPECT_EQ(params["big"], std::int64_t{1} << 40);
    EXPECT_EQ(lines[2]["event"], "GameStarted");
    EXPECT_TRUE(lines[2]["params"].is_object() && lines[2]["params"].empty());
}

TEST_F(AnalyticsTest, EventsAreRecordedInMemoryUntilCleared) {
    Analytics::CustomEvent("Alarm", {{"guard", "G1"}, {"count", 2}});
    Analytics::CustomEvent("Caught");

    const auto events = Analytics::RecordedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Alarm");
    EXPECT_EQ(events[0].params, (AnalyticsParams{{"guard", "G1"}, {"count", 2}}));
    EXPECT_EQ(events[1].name, "Caught");
    // The log line is parsed and dumped again, so ToJsonLine must match the library's compact
    // form, key order included.
    EXPECT_EQ(Analytics::ToJsonLine(events[0]), Lines()[0].dump()) << "memory matches the log";

    Analytics::ClearRecorded();
    EXPECT_TRUE(Analytics::RecordedEvents().empty());
}

TEST_F(AnalyticsTest, DisabledWritesAndKeepsNothing) {
    Analytics::SetEnabled(false);
    Analytics::CustomEvent("Ignored", {{"x", 1}});
    EXPECT_TRUE(Analytics::RecordedEvents().empty());
    EXPECT_FALSE(std::filesystem::exists(Log()));

    // The size of 1 after enabling again shows that the ignored event was dropped and not held
    // back for later.
    Analytics::SetEnabled(true);
    Analytics::CustomEvent("Counted");
    EXPECT_EQ(Analytics::RecordedEvents().size(), 1u);
}

TEST_F(AnalyticsTest, UnwritableLogIsAWarningAndTheEventIsStillRecorded) {
    // A directory cannot be opened for writing by any user, root included, which file permissions
    // would not guarantee.
    std::filesystem::create_directory(Log());  // a folder where the file should be
    const LogCapture log;
    EXPECT_NO_THROW(Analytics::CustomEvent("Checkpoint"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, Log().string()));
    EXPECT_EQ(Analytics::RecordedEvents().size(), 1u);
}

TEST_F(AnalyticsTest, ALinkOrAFifoInPlaceOfTheLogIsNeverWrittenThrough) {
    const platform_test::TempFolder outside("analytics-outside");
    platform_test::WriteText(outside / "elsewhere.txt", "outside\n");
    // Three obstacles: a link to an existing file, a link whose target does not exist and which a
    // creating open would make, and a FIFO, where a plain open for writing waits for a reader.
    const std::function<void()> makers[] = {
        [&] { std::filesystem::create_symlink(outside / "elsewhere.txt", Log()); },
        [&] { std::filesystem::create_symlink(outside / "made.txt", Log()); },
        [&] { ASSERT_TRUE(test_support::MakeFifo(Log())); },
    };
    for (const auto& make : makers) {
        // remove() takes away the link or FIFO itself and not a link's target, so elsewhere.txt is
        // still there for the check after the loop. On the first pass there is nothing to remove,
        // which is no error.
        std::filesystem::remove(Log());
        make();
        const test_support::HangGuard guard;
        const LogCapture log;
        Analytics::CustomEvent("LevelFinished", {{"level", 3}});
        EXPECT_TRUE(log.Contains(LogLevel::Warning, Log().string()));
    }
    EXPECT_EQ(ReadText(outside / "elsewhere.txt"), "outside\n");
    EXPECT_FALSE(std::filesystem::exists(outside / "made.txt"));
    EXPECT_EQ(Analytics::RecordedEvents().size(), 3u) << "still kept in memory";
}

TEST_F(AnalyticsTest, EventWithoutANameIsNotSent) {
    const LogCapture log;
    Analytics::CustomEvent("");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(Analytics::RecordedEvents().empty());
}

TEST(AnalyticsValue, ConvertsToTheFourKinds) {
    EXPECT_TRUE(AnalyticsValue(3).Is<std::int64_t>());
    EXPECT_TRUE(AnalyticsValue(3u).Is<std::int64_t>());
    EXPECT_TRUE(AnalyticsValue(2.5f).Is<double>());
    EXPECT_TRUE(AnalyticsValue(true).Is<bool>());
    // A string literal converts to bool more readily than to std::string under the overload rules,
    // so this catches a constructor set that lets bool win.
    EXPECT_TRUE(AnalyticsValue("text").Is<std::string>());
    // Unsigned values above the signed range are clamped: 18446744073709551615 becomes
    // 9223372036854775807 and does not wrap to -1.
    EXPECT_EQ(AnalyticsValue(std::numeric_limits<std::uint64_t>::max()),
              AnalyticsValue(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(AnalyticsValue(-7).ToString(), "-7");
    EXPECT_EQ(AnalyticsValue("a\"b").ToString(), "\"a\\\"b\"");
    // JSON has no notation for NaN, so null stands in for it.
    EXPECT_EQ(AnalyticsValue(std::numeric_limits<double>::quiet_NaN()).ToString(), "null");
}

}  // namespace
