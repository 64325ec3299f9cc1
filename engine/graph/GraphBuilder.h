#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/JsonFields.h"
#include "engine/graph/Graph.h"
#include "engine/graph/GraphDefinition.h"

namespace engine {

class Task;
class TypeDescription;

// Makes a graph instance from a GraphDefinition: the graph kind, the
// blackboard's variables with their values and binding paths, every node
// of the list in order (a node whose kind is unknown or that the graph
// kind refuses becomes a placeholder that keeps its index and answers
// Error), the nodes' fields and tasks, the connections (those that break a
// node's limits or, where the kind allows none, close a cycle are left
// out), the prime node, and the task parameters bound to their variables.
//
// With `report`, every problem is logged naming the file and the node id.
// The same definition always builds the same way, so an asset reports its
// problems once, when it is loaded, and builds its instances silently.
class GraphBuilder {
public:
    GraphBuilder(const GraphDefinition& definition, bool report)
        : def_(definition), report_(report) {}

    // Null only when the graph kind cannot be made.
    [[nodiscard]] std::unique_ptr<Graph> Build();
    [[nodiscard]] int Problems() const { return problems_ + ctxWarnings_; }

private:
    void BuildVariables(Graph& graph);
    std::unique_ptr<Node> MakeNode(const Graph& graph, std::size_t index);
    void ReadNodeFields(Node& node, const NodeDefinition& def);
    void BuildTask(Node& node, const NodeDefinition& def);
    void ReadTaskFields(Task& task, const NodeDefinition& def);
    void BuildConnections(Graph& graph);
    void BuildConnection(Graph& graph, Node& source, const ConnectionDefinition& def);
    void BreakCycles(Graph& graph);
    void SetPrime(Graph& graph);
    void BindTasks(Graph& graph);
    void ReportValidation(const Graph& graph);

    // Reads each key of `fields`: a custom field when `custom` takes it,
    // else a reflected field of `type` in `self`; unknown keys are warned.
    void ReadFieldsOf(const TypeDescription* type, void* self, const std::string& kind,
                      const nlohmann::json& fields, JsonReadContext& ctx,
                      const std::function<bool(const std::string&, const nlohmann::json&)>& custom);
    JsonReadContext Context(std::string where) const;
    void Problem(int node, std::string_view message);

    const GraphDefinition& def_;
    bool report_;
    int problems_ = 0;
    int ctxWarnings_ = 0;
};

}  // namespace engine
