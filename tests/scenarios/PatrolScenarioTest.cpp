// Level_01's two guards walk their patrol routes through the real program
// for two minutes: each reaches its route's points in the route's order,
// gives none up and never goes long without reaching the next one.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace {

using scenario::DataFolder;
using scenario::HostRun;

struct Arrival {
    int point = 0;
    double time = 0;  // scaled seconds
};

// The arrivals the run logged, by guard.
std::map<std::string, std::vector<Arrival>> Arrivals(const HostRun& run) {
    static const std::regex line(
        R"(debug: Patrol: (.+) reached point (\d+) of '(.+)' at ([0-9.]+) s)");
    std::map<std::string, std::vector<Arrival>> arrivals;
    for (int i = 0; i < run.LineCount(); ++i) {
        std::smatch m;
        if (std::regex_match(run.Line(i), m, line)) {
            arrivals[m[1].str()].push_back({std::stoi(m[2].str()), std::stod(m[4].str())});
        }
    }
    return arrivals;
}

TEST(PatrolScenario, TheLevelsGuardsWalkTheirRoutesForTwoMinutesWithoutStalling) {
    DataFolder data;
    // 30 frames a second: two minutes and the loading screen.
    const HostRun run(data, {"--frames", "3700", "--press-start"});
    ASSERT_EQ(run.ExitCode(), 0);
    EXPECT_FALSE(run.Printed("gave up")) << "every point of the level's routes is reachable";
    struct Route {
        const char* guard;
        std::vector<int> order;  // one turn of the route, repeated
    };
    const std::vector<Route> routes = {
        {"Guard", {0, 1, 2, 1}},    // there and back over three points
        {"Guard 2", {0, 1, 2, 3}},  // round over four
    };
    const auto arrivals = Arrivals(run);
    for (const Route& route : routes) {
        const auto it = arrivals.find(route.guard);
        ASSERT_NE(it, arrivals.end()) << route.guard << " reached no point";
        const std::vector<Arrival>& walked = it->second;
        ASSERT_GE(walked.size(), 8u) << route.guard;
        double previous = 0;
        for (std::size_t i = 0; i < walked.size(); ++i) {
            EXPECT_EQ(walked[i].point, route.order[i % route.order.size()])
                << route.guard << ", arrival " << i;
            EXPECT_LT(walked[i].time - previous, 25.0)
                << route.guard << " went long without reaching a point before arrival " << i;
            previous = walked[i].time;
        }
        EXPECT_GT(walked.back().time, 105.0) << route.guard << " stopped walking early";
    }
}

}  // namespace
