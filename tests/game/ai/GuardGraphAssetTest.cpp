// The guards' graph asset as the level loads it, and what the loader says
// about a graph of the guards' tasks with faults in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/graph/GraphAsset.h"
#include "engine/graph/GraphKinds.h"

namespace ai_test {
namespace {

TEST(GuardGraphAsset, TheGuardsGraphLoadsWithoutProblemsAndUsesTheGamesKinds) {
    // Opened before loading, so that whatever the loader reports falls into the capture.
    engine::LogCapture log;
    const auto asset = engine::GraphAsset::LoadFile(std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                    "resources/AI/Guard.graph.json");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->ProblemCount(), 0);
    // The problem count and the log are checked separately: a complaint that is logged but not
    // counted still fails the test.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
    const auto graph = asset->Instantiate();
    ASSERT_NE(graph, nullptr);
    // These ids are the names by which the nodes can be found in an instantiated graph. Renaming
    // one in the asset breaks this test even if the graph itself still works.
    for (const char* id : {"latch", "cover", "attackEach", "inOpen", "fromCover", "searchGoal",
                           "checkGoal", "extractGoal", "blindGoal", "patrolGoal"}) {
        EXPECT_NE(graph->FindNode(id), nullptr) << id;
    }
    EXPECT_EQ(graph->FindNode("cover")->KindName(), "IfElse");
    EXPECT_EQ(graph->FindNode("attackEach")->KindName(), "AIParallel");
}

// Three different faults: patrol binds its speed to a variable that is not declared, check has a
// field name the task does not know, and cover gives an IfElse a task of the wrong kind.
TEST(GuardGraphAsset, FaultsAreLoggedNamingTheFileTheNodeAndTheField) {
    const std::string text = R"({"version": 1, "graph": "BehaviourTree", "prime": "root",
      "variables": [{"name": "Speed", "type": "float", "value": 1}],
      "nodes": [
        {"id": "root", "kind": "Sequencer", "children": ["patrol", "check", "cover"]},
        {"id": "patrol", "kind": "ActionNode",
         "task": {"kind": "AIActionPatrol", "fields": {"speed": {"bind": "NoSuchSpeed"}}}},
        {"id": "check", "kind": "ActionNode",
         "task": {"kind": "AIActionCheck", "fields": {"Sped": 2}}},
        {"id": "cover", "kind": "IfElse", "task": {"kind": "AIActionAttack"}}
      ]})";
    struct Expected {
        const char* node;
        const char* field;
    };
    const Expected expected[] = {
        {"patrol", "NoSuchSpeed"}, {"check", "Sped"}, {"cover", "AIActionAttack"}};
    engine::LogCapture log;
    const auto asset = engine::GraphAsset::Parse(text, "broken_guard.graph.json");
    ASSERT_NE(asset, nullptr) << "a graph with bad parts is kept";
    // A lower bound, since one fault may be counted more than once.
    EXPECT_GE(asset->ProblemCount(), 3);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.node);
        bool named = false;
        for (const engine::LogEntry& entry : log.Entries()) {
            const std::string& m = entry.message;
            // One message has to carry the file, the node and the field together; details spread
            // over several messages do not count. Anything below a warning is ignored.
            named = named ||
                    (entry.level >= engine::LogLevel::Warning &&
                     m.find("broken_guard.graph.json") != std::string::npos &&
                     m.find(e.node) != std::string::npos && m.find(e.field) != std::string::npos);
        }
        EXPECT_TRUE(named);
    }
}

}  // namespace
}  // namespace ai_test
