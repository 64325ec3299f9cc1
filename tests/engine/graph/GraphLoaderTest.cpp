/*
 * Feeds graph JSON to GraphAsset, from data files or from strings in the tests, and checks both
 * what comes back and what was logged on the way. Two outcomes are kept apart: a text that cannot
 * be a graph gives no asset and an error, while a graph with faulty parts gives an asset that
 * leaves those parts out. Instances are then made from the asset, and some are run, to show that
 * the rest is usable. A LogCapture has to exist before the load whose messages a test wants to
 * read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GraphTestSupport.h"
#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/graph/GraphAsset.h"
#include "engine/graph/GraphLoader.h"
#include "tests/support/ScopedSetting.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(STEALTH_TEST_DATA_DIR) / "graph";

// Both parts must sit in the same message. A right complaint about the wrong node does not pass,
// as it would if the two were searched for in separate entries.
bool Logged(const LogCapture& log, std::string_view a, std::string_view b) {
    for (const LogEntry& e : log.Entries()) {
        if (e.message.find(a) != std::string::npos && e.message.find(b) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(GraphLoader, ReportsEveryProblemWithTheFileAndNodeIdAndKeepsTheRest) {
    LogCapture log;
    auto asset = GraphAsset::LoadFile(kData / "broken.graph.json");
    ASSERT_TRUE(asset);
    // Place and complaint are matched apart, so the wording between them is free. One fault can
    // give several entries: 'ghost' is reported for its unknown kind, for its own connections and
    // for the connection from 'root' that led to it.
    const std::pair<const char*, const char*> expected[] = {
        {"variable 'Speed'", "declared twice"},
        {"variable 'Mood'", "unknown type"},
        {"node 'ghost' (Haunting)", "unknown node kind"},
        {"node 'ghost' (Haunting)", "its connections are dropped"},
        {"node 'root' (Selector)", "connection to unknown node 'nowhere' is dropped"},
        {"node 'root' (Selector)", "the connection to 'ghost' is dropped"},
        {"node 'loop' (Sequencer)", "the connection to 'root' closes a cycle"},
        {"node 'work' (ActionNode)", "takes no task of kind 'Test.Flag'"},
        {"node 'work' (ActionNode)", "has no field 'Colour'"},
        {"node 'work' (ActionNode)", "the id is also node #3's"},
        {"node 'work' task 'Test.Scripted'", "no field 'Lable'"},
        {"node 'leaf' (ConditionNode)", "the connection to 'work' is dropped"},
        {"node 'leaf' (ConditionNode)", "cannot read variable 'Speed' (float)"},
        {"node 'leaf2' (ConditionNode)", "bound to 'Missing', which the graph does not have"},
    };
    for (const auto& [where, what] : expected) {
        EXPECT_TRUE(Logged(log, where, what)) << where << ": " << what;
    }
    for (const LogEntry& e : log.Entries()) {
        EXPECT_NE(e.message.find("broken.graph.json"), std::string::npos) << e.message;
    }
    // Comparing the count as well as the texts catches a problem that the table does not list.
    EXPECT_EQ(asset->ProblemCount(), static_cast<int>(std::size(expected)));

    // The messages of the load have to go first, or the check for an empty log below would see
    // them.
    log.Clear();
    auto graph = asset->InstantiateAs<BehaviourTree>();
    ASSERT_TRUE(graph);
    EXPECT_TRUE(log.Entries().empty()) << "instances are built without repeating the problems";

    // What was sound is there and runs.
    ASSERT_EQ(graph->NodeCount(), 7u);
    // Connections to 'ghost' and 'nowhere' are gone and the remaining two close up to places 0 and
    // 1, so a connection's place here can differ from its place in the file.
    Node& root = *graph->PrimeNode();
    ASSERT_EQ(root.OutConnections().size(), 2u);
    EXPECT_EQ(root.OutConnections()[0]->Target().Id(), "loop");
    EXPECT_EQ(root.OutConnections()[1]->Target().Index(), 3) << "a duplicate id names the first";
    EXPECT_TRUE(graph->NodeAt(2)->OutConnections().empty());
    EXPECT_EQ(graph->GetBlackboard().Count(), 1u);
    // A missing variable would give 0 and fail the comparison, where reading an empty optional
    // would not be allowed.
    EXPECT_FLOAT_EQ(graph->GetBlackboard().GetValue<float>("Speed").value_or(0), 0.5f);
    World world;
    graph->Start(&world.CreateGameObject("agent").AddComponent<Sensor>());
    EXPECT_EQ(graph->Tick(), Status::Success);
}

// An index is the node's place in the file's list, so a node that cannot be built is replaced and
// not skipped. Were 'ghost' left out, 'loop' would move from 2 to 1 and the nodes after it would
// shift too.
TEST(GraphLoader, ANodeKeepsItsIndexAcrossALoad) {
    LogCapture log;
    auto asset = GraphAsset::LoadFile(kData / "broken.graph.json");
    ASSERT_TRUE(asset);
    auto graph = asset->Instantiate();
    // Nodes 3 and 4 both keep the id 'work'; just their index tells them apart.
    const std::vector<std::string> ids = {"root", "ghost", "loop", "work", "work", "leaf", "leaf2"};
    ASSERT_EQ(graph->NodeCount(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Node& node = *graph->NodeAt(static_cast<int>(i));
        EXPECT_EQ(node.Id(), ids[i]);
        EXPECT_EQ(node.Index(), static_cast<int>(i));
    }
    const Node& ghost = *graph->NodeAt(1);
    EXPECT_TRUE(ghost.IsPlaceholder()) << "an unknown kind keeps its place";
    EXPECT_EQ(ghost.KindName(), "Haunting");
    EXPECT_TRUE(ghost.InConnections().empty());
    EXPECT_EQ(graph->NodeAt(1)->Execute(nullptr, graph->GetBlackboard()), Status::Error);
    EXPECT_EQ(graph->FindNode("leaf2")->Index(), 6);
}

TEST(GraphLoader, RefusesFilesThatCannotBeAGraph) {
    // 'ActionNode' is a known kind, but of a node, and is refused as a graph like an unknown name.
    // Versions 0 and 2 lie on either side of the accepted 1.
    const std::pair<const char*, const char*> cases[] = {
        {"{ not json", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"version": 1, "nodes": []})", "no \"graph\" kind"},
        {R"({"version": 1, "graph": "Tapestry", "nodes": []})", "unknown graph kind 'Tapestry'"},
        {R"({"version": 1, "graph": "ActionNode", "nodes": []})", "unknown graph kind"},
        {R"({"version": 2, "graph": "BehaviourTree", "nodes": []})", "format version 2"},
        {R"({"version": 0, "graph": "BehaviourTree", "nodes": []})", "format version 0"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // A fresh capture for each case makes the count of one error below apply to this text
        // alone.
        LogCapture log;
        EXPECT_FALSE(GraphAsset::Parse(text, "bad.graph.json"));
        EXPECT_TRUE(Logged(log, "bad.graph.json", message));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    LogCapture log;
    EXPECT_FALSE(GraphAsset::LoadFile(kData / "future.graph.json"));
    EXPECT_TRUE(Logged(log, "future.graph.json", "format version 99"));
    EXPECT_FALSE(GraphAsset::LoadFile(kData / "absent.graph.json"));
    EXPECT_TRUE(Logged(log, "absent.graph.json", "could not be read"));
}

TEST(GraphLoader, ReadsAtMostTheNodeLimit) {
    std::string nodes;
    // Three more than the limit: with 4096 these are n0 to n4098, of which the last three are left
    // out.
    for (std::size_t i = 0; i < GraphLoader::kMaxNodes + 3; ++i) {
        // The comma goes before each entry but the first, because JSON allows none after the last.
        // The raw strings meet around the number, so i = 1 appends ,{"id": "n1", "kind":
        // "Sequencer"}.
        nodes.append(i == 0 ? "" : ",").append(R"({"id": "n)").append(std::to_string(i));
        nodes.append(R"(", "kind": "Sequencer"})");
    }
    LogCapture log;
    auto asset = GraphAsset::Parse(
        R"({"version": 1, "graph": "BehaviourTree", "prime": "n0", "nodes": [)" + nodes + "]}",
        "huge.graph.json");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->NodeCount(), GraphLoader::kMaxNodes);
    EXPECT_TRUE(Logged(log, "huge.graph.json", "only the first 4096 are read"));
}

TEST(GraphLoader, AFileWithoutVersionIsReadAsTheFirstWithAWarning) {
    LogCapture log;
    auto asset = GraphAsset::Parse(
        R"({"graph": "BehaviourTree", "prime": "a",
            "nodes": [{"id": "a", "kind": "Sequencer"}], "extra": 1})",
        "old.graph.json");
    ASSERT_TRUE(asset);
    // Leaving the version out is allowed and counts as 1, whereas writing 0 refuses the file. That
    // is why this test expects no errors.
    EXPECT_EQ(asset->Version(), 1);
    EXPECT_TRUE(Logged(log, "old.graph.json", "no \"version\""));
    EXPECT_TRUE(Logged(log, "old.graph.json", "unknown key 'extra'"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(GraphLoader, ATreeWithoutRootIsReportedAndAGraphOfTheWrongKindIsRefused) {
    LogCapture log;
    auto asset = GraphAsset::Parse(R"({"version": 1, "graph": "BehaviourTree",
                                       "nodes": [{"id": "a", "kind": "Sequencer"}]})",
                                   "rootless.graph.json");
    ASSERT_TRUE(asset);
    EXPECT_TRUE(Logged(log, "rootless.graph.json", "has no prime node"));
    auto tree = asset->InstantiateAs<BehaviourTree>();
    ASSERT_TRUE(tree);
    // A missing root does not prevent the instance or its start. It is the tick that answers
    // Error.
    tree->Start();
    EXPECT_EQ(tree->Tick(), Status::Error);

    // The plain Graph kind accepts an empty node list without a prime node, so the parse succeeds
    // and the typed instantiation is what fails.
    auto plain = GraphAsset::Parse(R"({"version": 1, "graph": "Graph", "nodes": []})", "plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->InstantiateAs<BehaviourTree>());
    EXPECT_TRUE(Logged(log, "plain", "not the kind asked for"));
}

TEST(GraphLoader, ResourcesLoadGraphFilesByPathWithoutTheirSuffix) {
    LogCapture log;
    // Must come before the first load, since the paths below are relative to this directory.
    const test_support::ScopedResourcesRoot resources(STEALTH_TEST_DATA_DIR);
    auto asset = Resources::Load<GraphAsset>("graph/guard");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Path(), "graph/guard");
    EXPECT_EQ(asset->Name(), "guard");
    EXPECT_EQ(asset->NodeCount(), 8u);
    EXPECT_EQ(asset->ProblemCount(), 0);
    // A path in other letter case gives the very same object, not an equal copy.
    EXPECT_EQ(Resources::Load<GraphAsset>("Graph/Guard"), asset) << "cached and shared";
}

}  // namespace
}  // namespace engine::test
