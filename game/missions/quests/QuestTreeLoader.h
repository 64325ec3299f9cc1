#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/missions/quests/QuestAction.h"
#include "game/missions/quests/QuestCondition.h"
#include "game/missions/quests/QuestTree.h"

namespace Ostrel::Quests {

// Reads a mission graph from its content file:
//
//   { "graphType": "QuestTree", "formatVersion": 1, "prime": "start",
//     "nodes": [ { "id": "start", "kind": "StartState",
//                  "out": [ {"to": "exit", "outcome": "Complete", "active": true} ] },
//                { "id": "exit", "kind": "TaskState",
//                  "task": { "Name": "L01/Task_Exit", "Mandatory": true,
//                            "CompleteCondition": { "type": "ObjectStateCondition",
//                                                   "QueryObjectID": "ExitZone" } } },
//                ... ] }
//
// A node's position in "nodes" is its id in checkpoints. Every problem is
// logged naming the file, the node and the field; whatever is sound is kept:
// a node with a bad part keeps its place with that part at its default
// (a missing or unknown condition never holds), a connection that breaks the
// kinds' rules or names no node is dropped. Fails (null) only when nothing
// can be made of the file: not JSON, not an object, another graph type or a
// newer format, no node list.
class QuestTreeLoader {
public:
    static constexpr int kFormatVersion = 1;
    // Nodes beyond this are left out: resets walk the graph recursively, and
    // authored missions are far smaller.
    static constexpr std::size_t kMaxNodes = 512;

    explicit QuestTreeLoader(std::string file) : file_(std::move(file)) {}

    [[nodiscard]] std::unique_ptr<QuestTree> Parse(std::string_view text);
    [[nodiscard]] std::unique_ptr<QuestTree> ParseDocument(const nlohmann::json& document);
    // Problems logged so far.
    [[nodiscard]] int Problems() const { return problems_; }

    // A condition or action from its JSON object ({"type": ..., fields});
    // null (logged) for an unknown type. `where` names the node and field.
    [[nodiscard]] std::unique_ptr<QuestCondition> ReadCondition(const nlohmann::json& json,
                                                                const std::string& where);
    [[nodiscard]] std::unique_ptr<QuestAction> ReadAction(const nlohmann::json& json,
                                                          const std::string& where);

    // Logs "FILE: WHERE: MESSAGE" as an error and counts it.
    void Problem(const std::string& where, std::string_view message);

private:
    std::unique_ptr<QuestTreeState> MakeNode(const nlohmann::json& json, const std::string& where);
    void ReadNodeFields(const nlohmann::json& json, QuestTreeState& node, const std::string& where);
    void ReadTask(const nlohmann::json& json, class TaskState& task, const std::string& where);
    void ReadConnections(const nlohmann::json& nodes, QuestTree& tree);
    void ReadPrime(const nlohmann::json& document, QuestTree& tree);

    std::string file_;
    int problems_ = 0;
};

}  // namespace Ostrel::Quests
