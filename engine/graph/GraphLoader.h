#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/graph/GraphDefinition.h"

namespace engine {

// Reads the JSON of a graph file (format in GraphAsset.h) into a
// GraphDefinition. Every problem is logged naming the file and, where there
// is one, the node id; whatever is sound is kept: a node with a bad part
// keeps its place in the node list (its index is what saves refer to), a
// connection to an unknown id is dropped, a bad variable is left out.
// Fails (nullopt) only when nothing can be made of the file: not JSON, not
// an object, an unknown or newer format version, no or an unknown graph
// kind. Nodes beyond kMaxNodes are left out.
class GraphLoader {
public:
    static constexpr int kFormatVersion = 1;
    // Nodes beyond this are left out (with an error): running and resetting
    // walk a graph recursively, and hand-written graphs are far smaller.
    static constexpr std::size_t kMaxNodes = 4096;

    explicit GraphLoader(std::string file) : file_(std::move(file)) {}

    [[nodiscard]] std::optional<GraphDefinition> Parse(std::string_view text);
    [[nodiscard]] std::optional<GraphDefinition> Parse(const nlohmann::json& document);
    // Problems logged so far.
    [[nodiscard]] int Problems() const { return problems_; }

private:
    struct PendingConnection {
        std::string target;
        ConnectionDefinition connection;
    };

    void FileProblem(std::string_view message, bool error = true);
    void NodeProblem(const NodeDefinition& node, std::string_view message);
    bool ReadHeader(const nlohmann::json& document, GraphDefinition& out);
    void ReadVariables(const nlohmann::json& list, GraphDefinition& out);
    void ReadVariable(const nlohmann::json& json, std::size_t index, GraphDefinition& out);
    void ReadNodes(const nlohmann::json& list, GraphDefinition& out);
    void ReadNode(const nlohmann::json& json, std::size_t index, GraphDefinition& out);
    void ReadNodeText(const nlohmann::json& json, NodeDefinition& node);
    void ReadTask(const nlohmann::json& json, NodeDefinition& node);
    void ReadConnections(const nlohmann::json& json, const NodeDefinition& node,
                         std::vector<PendingConnection>& out);
    void ResolveConnections(GraphDefinition& out);
    void ReadPrime(const nlohmann::json& document, GraphDefinition& out);

    std::string file_;
    int problems_ = 0;
    std::vector<std::vector<PendingConnection>> pending_;  // per node
};

}  // namespace engine
