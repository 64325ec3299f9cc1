#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graph/Blackboard.h"
#include "engine/graph/Connection.h"
#include "engine/graph/Node.h"

namespace engine {

// One problem found by validation; `node` is the node's index, -1 for the
// graph as a whole.
struct GraphProblem {
    int node = -1;
    std::string message;
};

enum class ConnectError : std::uint8_t {
    None,
    NotInGraph,   // a node belongs to another graph (or none)
    SourceFull,   // the source has its maximum of outgoing connections
    TargetFull,   // the target has its maximum of incoming connections
    UnknownKind,  // no connection kind of that name
    WrongKind,    // the kind is not the source's out-connection kind
    Refused,      // the source removed it again from OnChildConnected
};

struct ConnectResult {
    Connection* connection = nullptr;  // null unless made
    ConnectError error = ConnectError::None;
    explicit operator bool() const { return connection != nullptr; }
};

// A graph: an ordered list of nodes that it owns, a prime (first) node, the
// connections between them, a local blackboard and a run state. Graph kinds
// (a behaviour tree, a mission, a campaign) derive from it, declare their
// settings through the virtual rules and are registered with RegisterKind.
//
// Lifetime: nodes are destroyed before the blackboard, so tasks may hold the
// variables they are bound to for as long as they live.
class Graph {
public:
    Graph() = default;
    virtual ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // The registered kind ("BehaviourTree"); "" for an unregistered type.
    [[nodiscard]] std::string KindName() const;

    // ---- settings of the kind ----
    // Whether a node may be part of this kind of graph (its node base).
    [[nodiscard]] virtual bool AcceptsNode(const Node& /*node*/) const { return true; }
    [[nodiscard]] virtual bool RequiresAgent() const { return false; }
    [[nodiscard]] virtual bool RequiresPrimeNode() const { return false; }
    [[nodiscard]] virtual bool AllowsCycles() const { return true; }
    [[nodiscard]] virtual bool UsesBlackboard() const { return true; }

    // ---- nodes ----
    // Appends a node: its index is the number of nodes before it. A node
    // the kind does not accept is still added (Validate reports it).
    Node& AddNode(std::unique_ptr<Node> node);
    template <class T, class... A>
    T& AddNode(A&&... args) {
        auto node = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *node;
        AddNode(std::move(node));
        return ref;
    }
    [[nodiscard]] std::size_t NodeCount() const { return nodes_.size(); }
    [[nodiscard]] std::span<const std::unique_ptr<Node>> Nodes() const { return nodes_; }
    // The node at `index`, or null outside the list.
    [[nodiscard]] Node* NodeAt(int index) const;
    // The first node with that id, or null.
    [[nodiscard]] Node* FindNode(std::string_view id) const;

    [[nodiscard]] Node* PrimeNode() const { return prime_; }
    // False (and nothing changes) for a node of another graph or one whose
    // kind cannot be first. Null clears the prime node.
    [[nodiscard]] bool SetPrimeNode(Node* node);

    // ---- connections ----
    // Connects `source` to `target` with a new connection of `kind` (the
    // source's out-connection kind when empty), appended to the source's
    // outgoing and the target's incoming lists; the nodes' connected hooks
    // run. Refused when it would break a limit of either node.
    [[nodiscard]] ConnectResult Connect(Node& source, Node& target, std::string_view kind = {});
    // The same with a connection made by the caller.
    [[nodiscard]] ConnectResult Connect(Node& source, Node& target,
                                        std::unique_ptr<Connection> connection);
    // Removes and destroys a connection of this graph; the disconnected
    // hooks run first.
    void Disconnect(Connection& connection);

    // ---- validation ----
    // Every rule broken now: nodes the kind does not accept, connection
    // limits, the prime node (missing where required, or not allowed to be
    // first) and, where the kind allows none, cycles.
    [[nodiscard]] std::vector<GraphProblem> Validate() const;
    // Connections that close a cycle, found by a depth-first walk from each
    // node in index order; removing them leaves the graph acyclic.
    [[nodiscard]] std::vector<Connection*> FindCycleConnections() const;

    // ---- run state ----
    // Resets every node in list order (Node::Reset with its recursion).
    void ResetNodes();
    [[nodiscard]] Blackboard& GetBlackboard() { return blackboard_; }
    [[nodiscard]] const Blackboard& GetBlackboard() const { return blackboard_; }
    // The component the graph runs on; null for graphs without one, or once
    // it was destroyed.
    [[nodiscard]] Component* Agent() const { return agent_.Get(); }

    // Starts the graph for `agent`: every node's OnGraphStarted, in order.
    // On a paused graph it only resumes; on a running one it does nothing.
    void Start(Component* agent = nullptr);
    // Every node's OnGraphPaused; the graph stays started.
    void Pause();
    // Resets every node, then every node's OnGraphStopped.
    void Stop();
    [[nodiscard]] bool IsRunning() const { return running_; }
    [[nodiscard]] bool IsPaused() const { return paused_; }

    // One step of the graph, for kinds that step as a whole (a behaviour
    // tree runs its root). The base does nothing and answers Resting.
    virtual Status Tick();

protected:
    virtual void OnGraphStarted() {}
    virtual void OnGraphStopped() {}
    virtual void OnGraphPaused() {}

private:
    friend class GraphKinds;

    ConnectResult Attach(Node& source, Node& target, std::unique_ptr<Connection> connection);

    // Declared first so that it is destroyed last.
    Blackboard blackboard_;
    std::vector<std::unique_ptr<Node>> nodes_;
    Node* prime_ = nullptr;  // one of nodes_
    Ref<Component> agent_;
    std::string kind_;
    std::uint64_t nextSerial_ = 1;
    bool running_ = false;
    bool paused_ = false;
};

}  // namespace engine
