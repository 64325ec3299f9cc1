/*
 * Turns the JSON text of a mission graph into a QuestTree in a fixed order: header checks, then
 * nodes, then connections, then the first node. Faults in the header yield null and no graph;
 * faults further in are reported through Problem, and the load goes on with defaults or without
 * the broken part. Each JSON node up to the limit becomes exactly one tree node, even when its
 * kind is unknown, because ReadConnections pairs the two lists by position and checkpoints store
 * that position.
 */
#include "game/missions/quests/QuestTreeLoader.h"

#include <map>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "game/missions/quests/QuestFieldReader.h"
#include "game/missions/quests/QuestStates.h"
#include "game/missions/quests/TaskState.h"

namespace Ostrel::Quests {

namespace {

using Maker = std::unique_ptr<QuestTreeState> (*)();

template <class T>
std::unique_ptr<QuestTreeState> Make() {
    return std::make_unique<T>();
}

const std::map<std::string, Maker, std::less<>>& NodeKinds() {
    // Built on the first call and then shared. A new kind needs an entry here, and a branch in
    // ReadNodeFields if it has fields of its own.
    static const std::map<std::string, Maker, std::less<>> kinds{
        {"StartState", Make<StartState>},
        {"TaskState", Make<TaskState>},
        {"ActionState", Make<ActionState>},
        {"AndState", Make<AndState>},
        {"ChangeState", Make<ChangeState>},
        {"ContinueState", Make<ContinueState>},
        {"WaitForCutsceneState", Make<WaitForCutsceneState>},
        {"CompleteObjectiveState", Make<CompleteObjectiveState>},
        {"FinishState", Make<FinishState>},
    };
    return kinds;
}

// The text member `key` of an object; "" when absent, not a text, or when
// `json` is no object (a member of another type must not throw).
std::string TextMember(const nlohmann::json& json, const char* key) {
    if (!json.is_object()) {
        return {};
    }
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string NodeWhere(const nlohmann::json& json, std::size_t index) {
    // The order of the tests matters: on a const object, operator[] with a missing key is
    // undefined behaviour, so contains comes first. An entry without a text id is named by its
    // position, counted from 0: the third is node #2.
    if (json.is_object() && json.contains("id") && json["id"].is_string()) {
        return engine::Format("node '{0}'", json["id"].get<std::string>());
    }
    return engine::Format("node #{0}", index);
}

}  // namespace

void QuestTreeLoader::Problem(const std::string& where, std::string_view message) {
    // Counts and logs only; whether to stop is up to the caller, which returns null or goes on.
    ++problems_;
    engine::Debug::LogErrorFormat("{0}: {1}: {2}", file_, where, message);
}

std::unique_ptr<QuestTree> QuestTreeLoader::Parse(std::string_view text) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        Problem("the file", "is not JSON; the level has no mission graph");
        return nullptr;
    }
    return ParseDocument(document);
}

std::unique_ptr<QuestTree> QuestTreeLoader::ParseDocument(const nlohmann::json& document) {
    if (!document.is_object()) {
        Problem("the file", "is not a JSON object; the level has no mission graph");
        return nullptr;
    }
    if (TextMember(document, "graphType") != "QuestTree") {
        Problem("field 'graphType'", "is not \"QuestTree\"; the level has no mission graph");
        return nullptr;
    }
    const auto version = document.find("formatVersion");
    // A missing version is accepted, as is one up to kFormatVersion. The type is tested first, so
    // the number is never read from a text or a fraction.
    if (version != document.end() &&
        (!version->is_number_integer() || version->get<int>() > kFormatVersion)) {
        Problem("field 'formatVersion'", "is not a known version; the level has no mission graph");
        return nullptr;
    }
    const auto nodes = document.find("nodes");
    if (nodes == document.end() || !nodes->is_array()) {
        Problem("field 'nodes'", "is not a list; the level has no mission graph");
        return nullptr;
    }
    auto tree = std::make_unique<QuestTree>();
    tree->source = file_;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < nodes->size(); ++i) {
        // Nodes past the limit are not in the tree, so connections cannot reach them.
        if (i >= kMaxNodes) {
            Problem("field 'nodes'",
                    engine::Format("holds more than {0} nodes; the rest are left out", kMaxNodes));
            break;
        }
        const nlohmann::json& json = (*nodes)[i];
        const std::string where = NodeWhere(json, i);
        std::unique_ptr<QuestTreeState> node = MakeNode(json, where);
        // insert reports false when the id is already there. The node is still added, as leaving
        // it out would shift the positions of those after it.
        if (!ids.insert(node->id).second) {
            Problem(where, "has the id of an earlier node; connections reach the earlier one");
        }
        tree->AddNode(std::move(node));
    }
    // Connections wait until the nodes exist, because a node may lead to one listed after it.
    ReadConnections(*nodes, *tree);
    ReadPrime(document, *tree);
    return tree;
}

std::unique_ptr<QuestTreeState> QuestTreeLoader::MakeNode(const nlohmann::json& json,
                                                          const std::string& where) {
    std::unique_ptr<QuestTreeState> node;
    const std::string kind = TextMember(json, "kind");
    const auto maker = NodeKinds().find(kind);
    if (maker == NodeKinds().end()) {
        // It keeps its place so that later nodes keep their checkpoint ids;
        // a plain start state with no connections does nothing.
        Problem(where, engine::Format("unknown kind '{0}'; the node does nothing", kind));
        node = std::make_unique<StartState>();
    } else {
        node = maker->second();
    }
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string()) {
        Problem(where, "has no text 'id'");
    } else {
        node->id = json["id"].get<std::string>();
    }
    // A known kind can only come from an object, as TextMember gives an empty kind for anything
    // else, so ReadNodeFields looks up members without testing json again.
    if (maker != NodeKinds().end()) {
        ReadNodeFields(json, *node, where);
    }
    return node;
}

void QuestTreeLoader::ReadNodeFields(const nlohmann::json& json, QuestTreeState& node,
                                     const std::string& where) {
    QuestFieldReader fields(*this, json, where);
    // Of these, MakeNode reads id and kind, and ReadConnections reads out; the others have no
    // effect on the graph.
    for (const char* common : {"id", "kind", "out", "pos", "tag", "comment"}) {
        fields.Skip(common);
    }
    if (auto* task = dynamic_cast<TaskState*>(&node)) {
        fields.Skip("task");
        if (json.contains("task")) {
            ReadTask(json["task"], *task, where + ": field 'task'");
        }
    } else if (auto* action = dynamic_cast<ActionState*>(&node)) {
        std::int32_t platform = 0;
        std::int32_t touch = 0;
        // The names must stand in the order of the enum, since the number read is cast straight to
        // it: Desktop is at position 2, and PlatformKind::Desktop is 2.
        fields.Enum("Platform", {"All", "Mobile", "Desktop"}, platform);
        fields.Enum("ForceTouch", {"All", "RequireForceTouch", "RequireNoForceTouch"}, touch);
        action->Platform = static_cast<ActionState::PlatformKind>(platform);
        action->ForceTouch = static_cast<ActionState::ForceTouchKind>(touch);
        fields.Skip("Actions");
        if (json.contains("Actions") && json["Actions"].is_array()) {
            for (std::size_t i = 0; i < json["Actions"].size(); ++i) {
                auto made = ReadAction(json["Actions"][i],
                                       engine::Format("{0}: field 'Actions' #{1}", where, i));
                if (made) {
                    action->Actions.push_back(std::move(made));
                }
            }
        } else if (json.contains("Actions")) {
            Problem(where, "field 'Actions' is not a list; the state runs no actions");
        }
    } else if (auto* objective = dynamic_cast<CompleteObjectiveState*>(&node)) {
        fields.Int("ObjectiveIndex", objective->ObjectiveIndex);
    } else if (auto* wait = dynamic_cast<WaitForCutsceneState*>(&node)) {
        fields.String("cutsceneID", wait->cutsceneID);
    }
    fields.Finish();
}

void QuestTreeLoader::ReadTask(const nlohmann::json& json, TaskState& task,
                               const std::string& where) {
    if (!json.is_object()) {
        Problem(where, "is not an object; the task keeps its defaults");
        return;
    }
    QuestFieldReader fields(*this, json, where);
    fields.Localized("Name", task.Task.Name);
    fields.Bool("Mandatory", task.Task.Mandatory);
    fields.Bool("Visible", task.Task.Visible);
    fields.Bool("ShowQuestMarker", task.Task.ShowQuestMarker);
    fields.Skip("NotificationStatus");
    if (json.contains("NotificationStatus")) {
        const auto& flags = json["NotificationStatus"];
        // A single flag is wrapped in a list, so one text and a list of texts take the same path.
        // Flags combine by bits: ShowOnComplete and ShowOnCancel give 1 | 4 = 5.
        for (const auto& flag : flags.is_array() ? flags : nlohmann::json::array({flags})) {
            // A flag that is not a text becomes an empty name, matches none below and is reported.
            const std::string name = flag.is_string() ? flag.get<std::string>() : "";
            if (name == "ShowOnComplete") {
                task.Task.NotificationStatus |= QuestTask::ShowOnComplete;
            } else if (name == "ShowOnFail") {
                task.Task.NotificationStatus |= QuestTask::ShowOnFail;
            } else if (name == "ShowOnCancel") {
                task.Task.NotificationStatus |= QuestTask::ShowOnCancel;
            } else {
                Problem(where, "field 'NotificationStatus' holds an unknown flag; it is ignored");
            }
        }
    }
    const std::pair<const char*, std::unique_ptr<QuestCondition>*> conditions[] = {
        {"CompleteCondition", &task.Task.CompleteCondition},
        {"FailCondition", &task.Task.FailCondition},
        {"CancelCondition", &task.Task.CancelCondition},
    };
    for (const auto& [name, slot] : conditions) {
        fields.Skip(name);
        if (json.contains(name)) {
            // Without a result the slot keeps the plain condition it was made with, so it does not
            // become null.
            if (auto made = ReadCondition(json[name], where + ": field '" + name + "'")) {
                *slot = std::move(made);
            }
        }
    }
    fields.Finish();
}

void QuestTreeLoader::ReadConnections(const nlohmann::json& nodes, QuestTree& tree) {
    std::map<std::string, QuestTreeState*> byId;
    for (const auto& node : tree.Nodes()) {
        // emplace keeps the first entry for an id, which is why a repeated id leads to the earlier
        // node.
        byId.emplace(node->id, node.get());
    }
    // Bounded by the tree and not by the JSON list, which is longer when nodes were cut off at the
    // limit. Index i means the same node in both.
    for (std::size_t i = 0; i < tree.Nodes().size(); ++i) {
        const nlohmann::json& json = nodes[i];
        if (!json.is_object() || !json.contains("out")) {
            continue;
        }
        const std::string where = NodeWhere(json, i);
        if (!json["out"].is_array()) {
            Problem(where, "field 'out' is not a list; the node leads nowhere");
            continue;
        }
        for (std::size_t c = 0; c < json["out"].size(); ++c) {
            const nlohmann::json& out = json["out"][c];
            const std::string at = engine::Format("{0}: field 'out' #{1}", where, c);
            const std::string to = TextMember(out, "to");
            const auto target = byId.find(to);
            if (target == byId.end()) {
                Problem(at, engine::Format("names no node '{0}'; the connection is dropped", to));
                continue;
            }
            // The starting values match the defaults of Connect: outcome Complete (0), active.
            std::int32_t outcome = 0;
            bool active = true;
            QuestFieldReader fields(*this, out, at);
            fields.Skip("to");
            fields.Enum("outcome", {"Complete", "Cancel", "Fail"}, outcome);
            fields.Bool("active", active);
            fields.Finish();
            QuestTreeState& source = *tree.Nodes()[i];
            // Connect logs which rule was broken; the problem adds the place in the file and is
            // counted.
            if (tree.Connect(source, *target->second, static_cast<QuestTaskStatus>(outcome),
                             active) == nullptr) {
                Problem(at, "breaks the rules of the node kinds; the connection is dropped");
            }
        }
    }
}

void QuestTreeLoader::ReadPrime(const nlohmann::json& document, QuestTree& tree) {
    const std::string prime = TextMember(document, "prime");
    for (const auto& node : tree.Nodes()) {
        // The first node with the id wins. An empty prime is ruled out, or a missing field would
        // match a node whose id is empty.
        if (node->id == prime && !prime.empty()) {
            if (!node->MayBeFirst()) {
                Problem("field 'prime'", engine::Format("names '{0}' ({1}), which may not be first",
                                                        prime, node->Kind()));
                // Returning here leaves the first node unset, as does finding no match; StartGraph
                // then adds a start state of its own.
                return;
            }
            tree.SetPrimeNode(node.get());
            return;
        }
    }
    Problem("field 'prime'", engine::Format("names no node '{0}'", prime));
}

}  // namespace Ostrel::Quests
