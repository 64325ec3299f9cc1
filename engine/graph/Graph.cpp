/*
 * Builds, checks and runs the life cycle of a node graph. The graph owns its nodes, a source node
 * owns its outgoing connections, and the target keeps plain pointers to them, so Attach and
 * Disconnect must keep both lists in step. Limits and kinds are enforced when connecting, while
 * Validate examines the finished graph as a whole. Start, Pause and Stop notify the nodes first
 * and the graph's own hook last; what a tick does is left to derived graphs.
 */
#include "engine/graph/Graph.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/graph/GraphKinds.h"

namespace engine {

Graph::~Graph() = default;

// An unset kind_ falls back to the name registered for the dynamic type, so derived graphs report
// their own kind.
std::string Graph::KindName() const {
    return kind_.empty() ? GraphKinds::NameOf(typeid(*this)) : kind_;
}

Node& Graph::AddNode(std::unique_ptr<Node> node) {
    Node& ref = *node;
    ref.graph_ = this;
    // The index equals the node's position in nodes_; FindCycleConnections uses it to address its
    // state table.
    ref.index_ = static_cast<int>(nodes_.size());
    if (ref.kind_.empty()) {
        ref.kind_ = GraphKinds::NameOf(typeid(ref));
    }
    nodes_.push_back(std::move(node));
    return ref;
}

Node* Graph::NodeAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) {
        return nullptr;
    }
    return nodes_[static_cast<std::size_t>(index)].get();
}

Node* Graph::FindNode(std::string_view id) const {
    for (const auto& n : nodes_) {
        if (n->Id() == id) {
            return n.get();
        }
    }
    return nullptr;
}

bool Graph::SetPrimeNode(Node* node) {
    if (node == nullptr) {
        prime_ = nullptr;
        return true;
    }
    // A refused node leaves the previous prime node in place.
    if (node->GetGraph() != this || !node->CanBePrime()) {
        return false;
    }
    prime_ = node;
    return true;
}

ConnectResult Graph::Connect(Node& source, Node& target, std::string_view kind) {
    if (source.GetGraph() != this || target.GetGraph() != this) {
        return {nullptr, ConnectError::NotInGraph};
    }
    // An empty kind means the source's default. The other overload then checks the limits and
    // whether the kind fits the source.
    const std::string_view made = kind.empty() ? source.OutConnectionKind() : kind;
    std::unique_ptr<Connection> connection = GraphKinds::MakeConnection(made);
    if (!connection) {
        return {nullptr, ConnectError::UnknownKind};
    }
    return Connect(source, target, std::move(connection));
}

ConnectResult Graph::Connect(Node& source, Node& target, std::unique_ptr<Connection> connection) {
    if (!connection) {
        return {nullptr, ConnectError::UnknownKind};
    }
    if (source.GetGraph() != this || target.GetGraph() != this) {
        return {nullptr, ConnectError::NotInGraph};
    }
    if (connection->kind_.empty()) {
        connection->kind_ = GraphKinds::NameOf(typeid(*connection));
    }
    // Derived connection kinds are accepted where the source asks for their base.
    if (!GraphKinds::IsKindOf(connection->kind_, source.OutConnectionKind())) {
        return {nullptr, ConnectError::WrongKind};
    }
    // A negative maximum means no limit. With a maximum of 1, a source that already has one
    // connection is refused.
    const int maxOut = source.MaxOutConnections();
    if (maxOut >= 0 && source.out_.size() >= static_cast<std::size_t>(maxOut)) {
        return {nullptr, ConnectError::SourceFull};
    }
    const int maxIn = target.MaxInConnections();
    if (maxIn >= 0 && target.in_.size() >= static_cast<std::size_t>(maxIn)) {
        return {nullptr, ConnectError::TargetFull};
    }
    return Attach(source, target, std::move(connection));
}

// Links both ends without checking limits, then tells the target before the source. Both indices
// refer to the entry just appended.
ConnectResult Graph::Attach(Node& source, Node& target, std::unique_ptr<Connection> connection) {
    Connection* raw = connection.get();
    const std::uint64_t serial = nextSerial_++;
    raw->source_ = &source;
    raw->target_ = &target;
    raw->serial_ = serial;
    source.out_.push_back(std::move(connection));
    target.in_.push_back(raw);
    target.OnParentConnected(static_cast<int>(target.in_.size()) - 1);
    source.OnChildConnected(static_cast<int>(source.out_.size()) - 1);
    // The hooks may have removed it again: look it up by serial, since the
    // pointer would then name a destroyed connection.
    for (const auto& c : source.out_) {
        if (c->serial_ == serial) {
            return {c.get(), ConnectError::None};
        }
    }
    return {nullptr, ConnectError::Refused};
}

void Graph::Disconnect(Connection& connection) {
    Node& source = *connection.source_;
    Node& target = *connection.target_;
    if (source.GetGraph() != this) {
        return;
    }
    auto out = std::find_if(source.out_.begin(), source.out_.end(),
                            [&](const auto& c) { return c.get() == &connection; });
    if (out == source.out_.end()) {
        return;
    }
    auto in = std::find(target.in_.begin(), target.in_.end(), &connection);
    const int outIndex = static_cast<int>(out - source.out_.begin());
    // Holds the connection until the function returns, so it outlives the erase and both hooks.
    // The hooks run once the lists no longer contain it and receive the position it used to have.
    std::unique_ptr<Connection> owned = std::move(*out);
    source.out_.erase(out);
    if (in != target.in_.end()) {
        const int inIndex = static_cast<int>(in - target.in_.begin());
        target.in_.erase(in);
        target.OnParentDisconnected(inIndex);
    }
    source.OnChildDisconnected(outIndex);
}

// Returns the connections that lead back to a node on the current path. For A to B to C to A,
// walked from A, that is C to A alone. Two paths that merely meet at one node are no cycle,
// because that node is already done when reached again.
std::vector<Connection*> Graph::FindCycleConnections() const {
    // Iterative depth-first walk: 0 unvisited, 1 on the current path, 2 done.
    std::vector<std::uint8_t> state(nodes_.size(), 0);
    std::vector<Connection*> closing;
    struct Frame {
        const Node* node;
        std::size_t next;
    };
    std::vector<Frame> stack;
    // Starting from each unvisited node also covers parts of the graph that the prime node cannot
    // reach.
    for (const auto& start : nodes_) {
        if (state[static_cast<std::size_t>(start->index_)] != 0) {
            continue;
        }
        stack.push_back({start.get(), 0});
        state[static_cast<std::size_t>(start->index_)] = 1;
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next >= top.node->out_.size()) {
                state[static_cast<std::size_t>(top.node->index_)] = 2;
                stack.pop_back();
                continue;
            }
            // The position advances before the push below, which may reallocate the stack and
            // invalidate top.
            Connection* c = top.node->out_[top.next++].get();
            const auto target = static_cast<std::size_t>(c->target_->index_);
            if (state[target] == 1) {
                closing.push_back(c);
            } else if (state[target] == 0) {
                state[target] = 1;
                stack.push_back({c->target_, 0});
            }
        }
    }
    return closing;
}

std::vector<GraphProblem> Graph::Validate() const {
    std::vector<GraphProblem> problems;
    for (const auto& n : nodes_) {
        // Placeholders are exempt from the kind and connection count checks.
        if (n->IsPlaceholder()) {
            continue;
        }
        if (!AcceptsNode(*n)) {
            problems.push_back({n->index_, Format("a {0} graph does not take nodes of kind '{1}'",
                                                  KindName(), n->KindName())});
        }
        const int maxOut = n->MaxOutConnections();
        if (maxOut >= 0 && n->out_.size() > static_cast<std::size_t>(maxOut)) {
            problems.push_back(
                {n->index_, Format("has {0} outgoing connections, at most {1} allowed",
                                   n->out_.size(), maxOut)});
        }
        const int maxIn = n->MaxInConnections();
        if (maxIn >= 0 && n->in_.size() > static_cast<std::size_t>(maxIn)) {
            problems.push_back(
                {n->index_, Format("has {0} incoming connections, at most {1} allowed",
                                   n->in_.size(), maxIn)});
        }
    }
    if (prime_ == nullptr && RequiresPrimeNode()) {
        // The index -1 marks a problem of the graph itself, not of one node.
        problems.push_back({-1, "has no prime node"});
    } else if (prime_ != nullptr && !prime_->CanBePrime()) {
        problems.push_back({prime_->index_, "cannot be the prime node"});
    }
    if (!AllowsCycles()) {
        for (const Connection* c : FindCycleConnections()) {
            problems.push_back({c->source_->index_, Format("the connection to '{0}' closes a cycle",
                                                           c->target_->Id())});
        }
    }
    return problems;
}

void Graph::ResetNodes() {
    for (const auto& n : nodes_) {
        n->Reset(true);
    }
}

void Graph::Start(Component* agent) {
    // On a running graph, Start only lifts a pause: the agent argument is ignored and no start
    // hook is called.
    if (running_) {
        paused_ = false;
        return;
    }
    running_ = true;
    paused_ = false;
    agent_ = Ref<Component>(agent);
    for (const auto& n : nodes_) {
        n->OnGraphStarted();
    }
    OnGraphStarted();
}

void Graph::Pause() {
    if (!running_ || paused_) {
        return;
    }
    paused_ = true;
    for (const auto& n : nodes_) {
        n->OnGraphPaused();
    }
    OnGraphPaused();
}

void Graph::Stop() {
    if (!running_) {
        return;
    }
    // Cleared before the resets and hooks, so code called from them sees a stopped graph and a
    // nested Stop returns at once.
    running_ = false;
    paused_ = false;
    // Nodes are reset before they hear of the stop, so running work is ended by the time
    // OnGraphStopped is called.
    ResetNodes();
    for (const auto& n : nodes_) {
        n->OnGraphStopped();
    }
    OnGraphStopped();
}

Status Graph::Tick() {
    return Status::Resting;
}

}  // namespace engine
