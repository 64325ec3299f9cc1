#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math/Vector2.h"

namespace engine {

// A graph file as read and checked by GraphLoader: the shape of the graph,
// with every reference resolved to a node index. GraphBuilder makes graph
// instances from it; kinds and fields are checked there.

struct ConnectionDefinition {
    int target = -1;   // index of the target node
    std::string kind;  // empty: the source's out-connection kind
    bool active = true;
    nlohmann::json fields = nlohmann::json::object();
};

struct TaskDefinition {
    std::string kind;
    nlohmann::json fields = nlohmann::json::object();
};

struct NodeDefinition {
    std::string id;
    std::string kind;
    std::string name;
    std::string tag;
    std::string comment;
    Vector2 position;
    nlohmann::json fields = nlohmann::json::object();
    std::optional<TaskDefinition> task;
    std::vector<ConnectionDefinition> out;
};

struct VariableDefinition {
    std::string name;
    std::string type;
    std::optional<nlohmann::json> value;
    std::string bindComponent;  // empty: not bound
    std::string bindMember;
};

struct GraphDefinition {
    std::string file;  // for messages
    int version = 0;
    std::string graphKind;
    int prime = -1;  // node index, -1 for none
    std::vector<VariableDefinition> variables;
    std::vector<NodeDefinition> nodes;
};

}  // namespace engine
