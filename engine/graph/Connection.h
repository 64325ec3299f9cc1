#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/graph/Status.h"

namespace engine {

class Blackboard;
class Component;
class Node;
struct JsonReadContext;

// A directed connection between two nodes of one graph, with a flag set in
// the editor (an inactive connection is skipped by the graphs' walks) and a
// status of its own. Owned by its source node; made by Graph::Connect.
// Kinds derive from Connection and are registered with RegisterKind; the
// base is the kind "Connection".
class Connection {
public:
    Connection() = default;
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] Node& Source() const { return *source_; }
    [[nodiscard]] Node& Target() const { return *target_; }
    [[nodiscard]] const std::string& KindName() const { return kind_; }

    [[nodiscard]] bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    [[nodiscard]] Status GetStatus() const { return status_; }
    void SetStatus(Status status) { status_ = status; }

    // As Node::ReadCustomField, for the connection's "fields".
    virtual bool ReadCustomField(std::string_view /*name*/, const nlohmann::json& /*value*/,
                                 JsonReadContext& /*ctx*/) {
        return false;
    }

    // Runs the target and takes its status. An inactive connection runs
    // nothing and answers Resting.
    Status Execute(Component* agent, Blackboard& blackboard);
    // Back to Resting; a connection that rests already is left alone.
    // With `recursively`, the target node is reset too (Node::Reset).
    void Reset(bool recursively = true);

private:
    friend class Graph;
    friend class GraphKinds;

    Node* source_ = nullptr;  // both belong to the graph that owns us
    Node* target_ = nullptr;
    std::string kind_;
    std::uint64_t serial_ = 0;
    Status status_ = Status::Resting;
    bool active_ = true;
};

}  // namespace engine
