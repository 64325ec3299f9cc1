// Mission graphs from content: what a sound file makes, and how each kind of
// fault is told (naming the file, the node and the field) and contained.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/LogCapture.h"
#include "game/missions/quests/QuestConditions.h"
#include "game/missions/quests/QuestStates.h"
#include "game/missions/quests/QuestTreeLoader.h"
#include "game/missions/quests/TaskState.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Ostrel::Quests::QuestTaskStatus;
using Ostrel::Quests::QuestTreeLoader;
using Ostrel::Quests::TaskState;

// One mission text, sound in every field, feeds the first two tests. The first parses it as it
// stands and reads the graph back by node index; the second swaps one piece of it at a time and
// looks at the error line, the problem count and the number of nodes kept. The last test runs the
// same loader over the content folder. The fault table finds its pieces by exact text, so even a
// changed space in here can break a row there, and a moved node changes the indexes that the first
// test reads.
constexpr const char* kSound = R"({
  "graphType": "QuestTree", "formatVersion": 1, "prime": "start",
  "nodes": [
    { "id": "start", "kind": "StartState", "out": [ {"to": "exit"}, {"to": "alive"} ] },
    { "id": "exit", "kind": "TaskState",
      "task": { "Name": "L01/Task_ReachExit", "Mandatory": true, "Visible": true,
                "NotificationStatus": ["ShowOnComplete", "ShowOnFail"],
                "CompleteCondition": { "type": "ObjectStateCondition",
                                       "QueryObjectID": "ExitZone", "SelectedIndex": 0 } },
      "out": [ {"to": "finish", "outcome": "Complete"},
               {"to": "finish", "outcome": "Fail", "active": false} ] },
    { "id": "alive", "kind": "TaskState",
      "task": { "Mandatory": true, "FailCondition": { "type": "PlayerDeadCondition" } } },
    { "id": "intro", "kind": "ActionState", "Platform": "Desktop",
      "Actions": [ { "type": "NotificationAction", "Type": "Quest", "Message": "L01/Intro",
                     "Time": 2.5 } ] },
    { "id": "objective", "kind": "CompleteObjectiveState", "ObjectiveIndex": 1 },
    { "id": "finish", "kind": "FinishState" } ] })";

TEST(QuestTreeLoader, ASoundFileMakesTheGraphInItsNodeOrder) {
    LogCapture log;
    QuestTreeLoader loader("Missions/Test");
    const auto tree = loader.Parse(kSound);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(loader.Problems(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    ASSERT_EQ(tree->Nodes().size(), 6u);
    EXPECT_EQ(tree->PrimeNode(), tree->NodeAt(0));
    // The place in this list is the node's place in the "nodes" array of the text. The assertion
    // on the size above has to come first, since the loop reads six nodes without asking again.
    const char* kinds[] = {
        "StartState", "TaskState", "TaskState", "ActionState", "CompleteObjectiveState",
        "FinishState"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tree->NodeAt(i)->Kind(), kinds[i]) << i;
    }
    auto* exit = dynamic_cast<TaskState*>(tree->NodeAt(1));
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->Task.Mandatory);
    EXPECT_TRUE(exit->Task.Visible);
    EXPECT_EQ(exit->Task.Name.Key(), "L01/Task_ReachExit");
    // The two names in the text's list are folded into this one number, so a name that got lost on
    // the way would show here.
    EXPECT_EQ(exit->Task.NotificationStatus, 3);
    auto* condition = dynamic_cast<ObjectStateCondition*>(exit->Task.CompleteCondition.get());
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->QueryObjectID, "ExitZone");
    // This stops the test if a connection is missing, because the next lines index the second one.
    // That is the connection with "active": false, which is still made and merely carries the
    // flag.
    ASSERT_EQ(exit->OutConnections().size(), 2u);
    EXPECT_EQ(exit->OutConnections()[1]->TaskStatus, QuestTaskStatus::Fail);
    EXPECT_FALSE(exit->OutConnections()[1]->active);
    auto* alive = dynamic_cast<TaskState*>(tree->NodeAt(2));
    ASSERT_NE(alive, nullptr);
    EXPECT_NE(dynamic_cast<PlayerDeadCondition*>(alive->Task.FailCondition.get()), nullptr);
    // The "alive" task names no CompleteCondition, yet the pointer is followed without a test for
    // null: the loader has to leave a condition there whose Check answers false.
    EXPECT_FALSE(alive->Task.CompleteCondition->Check()) << "an absent condition never holds";
    auto* intro = dynamic_cast<Ostrel::Quests::ActionState*>(tree->NodeAt(3));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->Platform, Ostrel::Quests::ActionState::PlatformKind::Desktop);
    EXPECT_EQ(intro->Actions.size(), 1u);
    EXPECT_EQ(
        dynamic_cast<Ostrel::Quests::CompleteObjectiveState*>(tree->NodeAt(4))->ObjectiveIndex, 1);
}

// One row is one edit of the sound text and what must come of it. The error need only contain the
// told part, so a row can give as much of the place as matters to it.
struct FaultCase {
    const char* name;
    const char* from;  // replaced in the sound file
    const char* to;
    const char* told;  // a part of the error line
    int nodes;         // nodes made (0: no graph)
};

// Each row is parsed on its own from a fresh copy of the sound text, so faults never add up from
// row to row. A fault of the file as a whole gives no graph; a fault in a node, a connection or
// the first node still gives a graph with six nodes.
TEST(QuestTreeLoader, EveryFaultIsToldWithItsPlaceAndTheRestIsKept) {
    // Connection numbers in the messages count from zero: the edit of "alive" hits the second
    // entry of the start's "out" and is told as #1. An id or kind that is not text is told as an
    // empty name, as in "unknown kind ''". The node whose kind became "Objective" still takes
    // index 4, which keeps "finish" at index 5.
    const FaultCase cases[] = {
        {"not JSON", R"("nodes": [)", R"("nodes": [[)", "Missions/Test: the file: is not JSON", 0},
        {"another graph type", R"("QuestTree")", R"("LevelTree")", "field 'graphType'", 0},
        {"a newer format", R"("formatVersion": 1)", R"("formatVersion": 9)", "formatVersion", 0},
        {"an unknown node kind", R"("id": "objective", "kind": "CompleteObjectiveState")",
         R"("id": "objective", "kind": "Objective")", "node 'objective': unknown kind 'Objective'",
         6},
        {"an unknown condition", R"("type": "PlayerDeadCondition")", R"("type": "Dead")",
         "node 'alive': field 'task': field 'FailCondition': unknown type 'Dead'", 6},
        {"a wrong field type", R"("SelectedIndex": 0)", R"("SelectedIndex": "zero")",
         "node 'exit': field 'task': field 'CompleteCondition' (ObjectStateCondition): field "
         "'SelectedIndex' is not a whole number",
         6},
        {"an unknown field", R"("Mandatory": true, "Visible")", R"("Mandatroy": true, "Visible")",
         "node 'exit': field 'task': unknown field 'Mandatroy'", 6},
        {"a missing target", R"({"to": "alive"})", R"({"to": "nowhere"})",
         "node 'start': field 'out' #1: names no node 'nowhere'", 6},
        {"a bad outcome", R"("outcome": "Complete")", R"("outcome": "Done")",
         "field 'outcome' is none of Complete, Cancel, Fail", 6},
        {"a connection out of a finish", R"({ "id": "finish", "kind": "FinishState" })",
         R"({ "id": "finish", "kind": "FinishState", "out": [{"to": "exit"}] })",
         "node 'finish': field 'out' #0: breaks the rules", 6},
        {"a first node that may not be first", R"("prime": "start")", R"("prime": "exit")",
         "may not be first", 6},
        {"a graph type that is no text", R"("graphType": "QuestTree")", R"("graphType": 5)",
         "field 'graphType'", 0},
        {"a kind that is no text", R"("id": "objective", "kind": "CompleteObjectiveState")",
         R"("id": "objective", "kind": 5)", "node 'objective': unknown kind ''", 6},
        {"a target that is no text", R"({"to": "alive"})", R"({"to": 5})",
         "node 'start': field 'out' #1: names no node ''", 6},
        {"a first node that is no text", R"("prime": "start")", R"("prime": ["start"])",
         "field 'prime': names no node", 6},
        {"a doubled id", R"({ "id": "finish", "kind": "FinishState" })",
         R"({ "id": "exit", "kind": "FinishState" })", "node 'exit': has the id of an earlier node",
         6},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kSound;
        const std::size_t at = text.find(c.from);
        // A piece that is no longer in the sound text would make replace throw, so this fails
        // first. It ends the whole test, and the rows after it are not tried.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        // A capture made anew for each row keeps an error line of an earlier row from satisfying
        // this one.
        LogCapture log;
        QuestTreeLoader loader("Missions/Test");
        const auto tree = loader.Parse(text);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.told));
        // At least one, not exactly one, because an edit can have consequences. Renaming "finish"
        // to a second "exit" also leaves the connections to "finish" without their target.
        EXPECT_GE(loader.Problems(), 1);
        if (c.nodes == 0) {
            EXPECT_EQ(tree, nullptr);
        } else {
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->Nodes().size(), static_cast<std::size_t>(c.nodes))
                << "every node keeps its place, so later ones keep their checkpoint ids";
        }
    }
}

// Content is held to the same rules as the text above: a graph must be made and no problem
// counted. The loader is named after the file, so its messages point at the mission at fault.
TEST(QuestTreeLoader, TheShippedMissionsLoadWithoutAProblem) {
    const std::filesystem::path folder =
        std::filesystem::path(STEALTH_CONTENT_DIR) / "resources" / "Missions";
    int files = 0;
    // Each entry directly in the folder is taken for a mission, and folders inside it are not
    // searched. A missing folder throws here and so fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        QuestTreeLoader loader(entry.path().filename().string());
        const auto tree = loader.Parse(text.str());
        EXPECT_NE(tree, nullptr) << entry.path().filename();
        EXPECT_EQ(loader.Problems(), 0) << entry.path().filename();
        ++files;
    }
    // With an empty folder the loop checks nothing, so the count keeps the test from passing
    // without a single mission.
    EXPECT_GE(files, 1);
}

}  // namespace
