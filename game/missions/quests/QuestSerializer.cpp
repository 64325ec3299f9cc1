/*
 * Converts the state of a mission graph's tasks to JSON text and back. Saving walks the nodes,
 * makes one record for each task and writes the records as a "States" list. Loading parses the
 * text and checks its overall shape before it touches the tree, then resets the tree and applies
 * the records one by one, skipping those that do not fit. Records refer to nodes by index, so a
 * saved state only matches a graph with the same node order.
 */
#include "game/missions/quests/QuestSerializer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "game/missions/quests/QuestTree.h"
#include "game/missions/quests/TaskState.h"

namespace Ostrel::GameSave {

namespace {

using Quests::NodeStatus;
using Quests::QuestTaskStatus;

// Reads an int32 member; absent or not a number reads as 0.
std::int32_t IntMember(const nlohmann::json& record, const char* name) {
    // A fraction such as 1.0 is no integer in JSON and also reads as 0. A number outside 32 bits
    // reads as -1: a status of 5000000000 becomes -1, fails the range test in Deserialize, and its
    // record is skipped.
    const auto it = record.find(name);
    if (it == record.end() || !it->is_number_integer()) {
        return 0;
    }
    const auto value = it->get<std::int64_t>();
    return value < INT32_MIN || value > INT32_MAX ? -1 : static_cast<std::int32_t>(value);
}

bool BoolMember(const nlohmann::json& record, const char* name) {
    const auto it = record.find(name);
    // An absent member, or one that is not a boolean, reads as false, so the number 1 does not
    // make a task current.
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

QuestTreeProgress QuestSerializer::Serialize(const Quests::QuestTree& tree) {
    QuestTreeProgress progress;
    const auto nodes = tree.Nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Only tasks are recorded, but the index counts all nodes: if nodes 0 and 2 are tasks and
        // node 1 is not, the records carry the IDs 0 and 2.
        const auto* task = dynamic_cast<const Quests::TaskState*>(nodes[i].get());
        if (task == nullptr) {
            continue;
        }
        progress.States.push_back(
            NodeStateDescriptor{static_cast<std::int32_t>(i), tree.IsCurrent(*task),
                                static_cast<std::int32_t>(task->StateStatus()),
                                static_cast<std::int32_t>(task->TaskStatus)});
    }
    return progress;
}

std::string QuestSerializer::SerialiseToString(const Quests::QuestTree& tree) {
    // The ordered JSON type writes members in the order they are added, so the text has a fixed
    // layout.
    nlohmann::ordered_json states = nlohmann::ordered_json::array();
    for (const NodeStateDescriptor& record : Serialize(tree).States) {
        nlohmann::ordered_json entry;
        entry["ID"] = record.ID;
        entry["isCurrentState"] = record.isCurrentState;
        entry["status"] = record.status;
        entry["TaskStatus"] = record.TaskStatus;
        states.push_back(std::move(entry));
    }
    nlohmann::ordered_json document;
    document["States"] = std::move(states);
    return document.dump(4);
}

void QuestSerializer::Deserialize(Quests::QuestTree& tree, const QuestTreeProgress& progress,
                                  std::string_view source) {
    tree.ResetGraph();
    // The current states are emptied before any record is applied, so tasks become current only
    // through records that say so, not from what the tree held before.
    tree.ClearCurrentStates();
    for (const NodeStateDescriptor& record : progress.States) {
        auto* task = dynamic_cast<Quests::TaskState*>(tree.NodeAt(record.ID));
        if (task == nullptr) {
            engine::Debug::LogWarningFormat(
                "{0}: the mission state names node {1}, which is no task of {2}; the record is "
                "skipped",
                source, record.ID, tree.source);
            continue;
        }
        // Both numbers are checked before the casts below, so a bad one never reaches the task as
        // an enum value. The whole record is dropped: a status of 2 with an outcome of 3 changes
        // neither.
        if (record.status < 0 || record.status > 4 || record.TaskStatus < 0 ||
            record.TaskStatus > 2) {
            engine::Debug::LogWarningFormat(
                "{0}: the mission state of node {1} ('{2}') has status {3} and outcome {4}, out "
                "of range; the record is skipped",
                source, record.ID, task->id, record.status, record.TaskStatus);
            continue;
        }
        task->SetStateStatus(static_cast<NodeStatus>(record.status));
        task->TaskStatus = static_cast<QuestTaskStatus>(record.TaskStatus);
        if (record.isCurrentState) {
            tree.RestoreCurrent(*task);
        }
    }
}

engine::SerialStatus QuestSerializer::DeserealizeFromString(Quests::QuestTree& tree,
                                                            std::string_view json,
                                                            std::string_view source) {
    // With exceptions turned off, malformed text gives a discarded value, which is returned as an
    // error instead of being thrown.
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return engine::SerialError(std::string(source) +
                                   ": the mission state is not a JSON object");
    }
    QuestTreeProgress progress;
    const auto states = document.find("States");
    // An absent "States" counts as an empty list: the tree is still reset and no task is made
    // current.
    if (states != document.end()) {
        if (!states->is_array()) {
            return engine::SerialError(std::string(source) +
                                       ": the mission state's \"States\" is not a list");
        }
        for (const nlohmann::json& record : *states) {
            if (!record.is_object()) {
                engine::Debug::LogWarningFormat(
                    "{0}: a record of the mission state is not an object; it is skipped", source);
                continue;
            }
            progress.States.push_back(
                NodeStateDescriptor{IntMember(record, "ID"), BoolMember(record, "isCurrentState"),
                                    IntMember(record, "status"), IntMember(record, "TaskStatus")});
        }
    }
    // Reached only after the checks that return an error, so a refused text leaves the tree as it
    // was.
    Deserialize(tree, progress, source);
    return {};
}

}  // namespace Ostrel::GameSave
