#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/graph/Graph.h"
#include "engine/graph/GraphDefinition.h"

namespace engine {

// A graph as authored: a resource that makes a new graph instance for each
// user (each graph owner runs its own, since tasks keep per-owner state).
// Resources load files ending in ".graph.json" as graph assets:
// "AI/Guard.graph.json" is the resource "AI/Guard".
//
// File format, version 1 (UTF-8 JSON, one object):
//
//   {
//     "version": 1,                      required; a newer version is refused
//     "graph": "BehaviourTree",          a registered graph kind
//     "prime": "root",                   id of the prime (first) node; "root"
//                                        is a synonym; optional
//     "variables": [                     the graph's blackboard, in order
//       { "name": "Speed", "type": "float", "value": 0.6 },
//       { "name": "IsDead", "type": "bool",
//         "bind": { "component": "Ostrel.CharacterController",
//                   "property": "Dead" } }
//     ],
//     "nodes": [                         the node list: a node's place in it
//                                        is its index, what saves refer to
//       { "id": "root",                  unique within the file
//         "kind": "PrioritySelector",    a registered node kind
//         "name": "Root", "tag": "", "comment": "", "position": [0, 0],
//         "fields": { ... },             the kind's authored fields
//         "children": [ "dead", "patrol" ] },
//       { "id": "check", "kind": "ConditionNode",
//         "task": { "kind": "CompareVariable",
//                   "fields": { "Variable": "IsDead", "Value": true } } },
//       { "id": "a", "kind": "TaskState",
//         "out": [ { "to": "b", "kind": "QuestTreeConnection",
//                    "active": true, "fields": { "TaskStatus": "Fail" } } ] }
//     ]
//   }
//
// - Variable types are the names of VariableTypes (VariableTypes.h). A
//   value uses the JSON forms of the reflection (JsonFields.h). "bind" ties
//   the variable to a property, or else a field, of the first component of
//   that registered type (or a type derived from it) on the graph owner's
//   object; it is resolved when the owner starts the graph.
// - "children" and "out" are the same: the outgoing connections in order.
//   An entry is a target id, or an object with "to" and optionally "kind"
//   (default: the source kind's connection kind), "active" (default true)
//   and "fields".
// - "fields" of nodes, tasks and connections are the kinds' reflected
//   fields (and, for members the reflection cannot describe, what a kind
//   reads itself: Node::ReadCustomField). A task parameter is either its
//   fixed value or {"bind": "VariableName"}.
// - At most 4096 nodes are read (GraphLoader::kMaxNodes).
//
// Problems are logged with the file name and the node id, and the rest of
// the file is kept: an unknown node kind leaves a placeholder in its place
// (index kept, no connections, answers Error); connections to unknown ids,
// beyond a kind's limits or closing a cycle in a kind without cycles are
// dropped; unknown fields and bad values keep the defaults; bindings to
// unknown or ill-typed variables keep the fixed value.
class GraphAsset final : public Asset {
public:
    // Reads a graph file's text; null when nothing can be made of it (see
    // GraphLoader). Problems are logged naming `file`.
    [[nodiscard]] static std::shared_ptr<GraphAsset> Parse(std::string_view text,
                                                           std::string_view file);
    // Reads a file (at most 16 MiB); null, with a warning, when it cannot
    // be read.
    [[nodiscard]] static std::shared_ptr<GraphAsset> LoadFile(const std::filesystem::path& file);

    // A new instance; never null for a loaded asset. Builds silently: the
    // problems were reported when the asset was loaded.
    [[nodiscard]] std::unique_ptr<Graph> Instantiate() const;
    // The same as the graph kind G; null, with an error, for another kind.
    template <class G>
    [[nodiscard]] std::unique_ptr<G> InstantiateAs() const {
        std::unique_ptr<Graph> graph = Instantiate();
        if (auto* typed = dynamic_cast<G*>(graph.get())) {
            graph.release();
            return std::unique_ptr<G>(typed);
        }
        ReportWrongKind();
        return nullptr;
    }

    [[nodiscard]] const std::string& GraphKind() const { return definition_.graphKind; }
    [[nodiscard]] const std::string& File() const { return definition_.file; }
    [[nodiscard]] int Version() const { return definition_.version; }
    [[nodiscard]] std::size_t NodeCount() const { return definition_.nodes.size(); }
    // Problems found when loading (file and graph together).
    [[nodiscard]] int ProblemCount() const { return problems_; }

private:
    void ReportWrongKind() const;

    GraphDefinition definition_;
    int problems_ = 0;
};

}  // namespace engine
