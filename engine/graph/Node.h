#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math/Vector2.h"
#include "engine/graph/Status.h"

namespace engine {

class Blackboard;
class Component;
struct JsonReadContext;
class Connection;
class Graph;
class Task;

// A node of a graph: an authored id, a status, and ordered outgoing and
// incoming connections. Owned by its graph; a node's place in the graph's
// node list (Index) never changes while the graph lives, and it is the
// number saves use. The node owns its outgoing connections; the incoming
// ones belong to their sources.
//
// Kinds derive from Node (or from a graph's own node base), declare their
// limits through the virtual rules below and are registered by name with
// RegisterKind (GraphKinds.h), which also describes their authored fields.
class Node {
public:
    Node() = default;
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- identity and editor data ----
    [[nodiscard]] const std::string& Id() const { return id_; }
    void SetId(std::string id) { id_ = std::move(id); }
    [[nodiscard]] const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // What an editor shows; the authored name, or the kind when unnamed.
    [[nodiscard]] virtual std::string DisplayName() const;
    [[nodiscard]] const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] const std::string& Comment() const { return comment_; }
    void SetComment(std::string comment) { comment_ = std::move(comment); }
    // Place in the editor's canvas; play does not use it.
    [[nodiscard]] Vector2 Position() const { return position_; }
    void SetPosition(Vector2 position) { position_ = position; }
    // The registered kind ("Sequencer"); empty for an unregistered type.
    [[nodiscard]] const std::string& KindName() const { return kind_; }

    // Place in the graph's node list, or -1 before the node is added.
    [[nodiscard]] int Index() const { return index_; }
    // The graph that owns the node; null before it is added.
    [[nodiscard]] Graph* GetGraph() const { return graph_; }

    [[nodiscard]] Status GetStatus() const { return status_; }
    void SetStatus(Status status) { status_ = status; }

    [[nodiscard]] std::span<const std::unique_ptr<Connection>> OutConnections() const {
        return out_;
    }
    [[nodiscard]] std::span<Connection* const> InConnections() const { return in_; }

    // ---- rules of the kind, checked when connections are made ----
    // -1 means unlimited.
    [[nodiscard]] virtual int MaxInConnections() const { return -1; }
    [[nodiscard]] virtual int MaxOutConnections() const { return -1; }
    // The connection kind made from this node when none is named; a named
    // one must be this kind or derive from it.
    [[nodiscard]] virtual std::string_view OutConnectionKind() const { return "Connection"; }
    // Whether the node may be the graph's prime (first) node.
    [[nodiscard]] virtual bool CanBePrime() const { return true; }
    // True only for the stand-in that keeps the place of a node that could
    // not be made from a file.
    [[nodiscard]] virtual bool IsPlaceholder() const { return false; }

    // ---- the node's task, for kinds that hold one ----
    // Takes the task; false, with the task dropped, when this kind takes no
    // task of that sort.
    virtual bool SetTask(std::unique_ptr<Task> task);
    [[nodiscard]] virtual Task* GetTask() const { return nullptr; }

    // Reads an authored field that the reflection cannot describe (a member
    // holding objects of several kinds, such as a list of actions). Called
    // for each key of the node's "fields" before the reflection looks; true
    // when the node took the field. Problems go to `ctx`.
    virtual bool ReadCustomField(std::string_view /*name*/, const nlohmann::json& /*value*/,
                                 JsonReadContext& /*ctx*/) {
        return false;
    }

    // ---- running ----
    // Runs the node with the graph's agent (may be null) and blackboard; the
    // node's status becomes the answer of OnExecute.
    Status Execute(Component* agent, Blackboard& blackboard);
    // Back to Resting. A node that rests already is left alone (and so is
    // everything below it); otherwise its status becomes Resting, OnReset
    // runs and, with `recursively`, each outgoing connection is reset (which
    // resets its target the same way).
    void Reset(bool recursively = true);

protected:
    // The default keeps the current status.
    virtual Status OnExecute(Component* agent, Blackboard& blackboard);
    virtual void OnReset() {}
    virtual void OnGraphStarted() {}
    virtual void OnGraphStopped() {}
    virtual void OnGraphPaused() {}
    // A connection was made or removed at `index` of the incoming or
    // outgoing list. A kind may remove a connection it refuses from
    // OnChildConnected (Graph::Disconnect).
    virtual void OnParentConnected(int /*index*/) {}
    virtual void OnParentDisconnected(int /*index*/) {}
    virtual void OnChildConnected(int /*index*/) {}
    virtual void OnChildDisconnected(int /*index*/) {}

    // For kinds that hold a task: tells the task which node holds it.
    static void AttachTask(Task& task, Node& node);

private:
    friend class Graph;
    friend class GraphBuilder;
    friend class GraphKinds;

    std::string id_;
    std::string name_;
    std::string tag_;
    std::string comment_;
    std::string kind_;
    Vector2 position_;
    Graph* graph_ = nullptr;  // the owner; it outlives us
    int index_ = -1;
    Status status_ = Status::Resting;
    std::vector<std::unique_ptr<Connection>> out_;
    std::vector<Connection*> in_;  // owned by their sources
};

}  // namespace engine
