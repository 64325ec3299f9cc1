#pragma once

#include "engine/graph/Graph.h"
#include "engine/graph/Node.h"

namespace engine {

// Base of every behaviour-tree node: a node with at most one parent. The
// kinds fall into composites (any number of children), decorators (one
// child unless a kind says otherwise) and leaves (no children).
class BTNode : public Node {
public:
    [[nodiscard]] int MaxInConnections() const override { return 1; }

protected:
    Status OnExecute(Component* agent, Blackboard& blackboard) override = 0;
};

class BTComposite : public BTNode {};

class BTDecorator : public BTNode {
public:
    [[nodiscard]] int MaxOutConnections() const override { return 1; }

protected:
    // The first outgoing connection, or null.
    [[nodiscard]] Connection* Decorated() const;
};

// A behaviour tree: BT nodes only, no cycles, a prime (root) node, and an
// agent, the component it runs on. Tick runs the root once with the
// graph's agent and blackboard; a root that had finished (Success, Failure
// or Error) is reset first, so every tick after an end starts the tree
// afresh. A tree that is not started, or has no root, does nothing: Tick
// answers Resting (no root: Error).
class BehaviourTree : public Graph {
public:
    [[nodiscard]] bool AcceptsNode(const Node& node) const override;
    [[nodiscard]] bool RequiresAgent() const override { return true; }
    [[nodiscard]] bool RequiresPrimeNode() const override { return true; }
    [[nodiscard]] bool AllowsCycles() const override { return false; }

    Status Tick() override;
    // The root's status; Resting without a root.
    [[nodiscard]] Status RootStatus() const;
};

}  // namespace engine
