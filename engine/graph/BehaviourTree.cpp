/*
 * Ticks a tree from its prime node and registers the basic tree kinds with their bases during
 * static initialisation. Execution passes from the root down through the connections, and the
 * root's status is the tree's result.
 */
#include "engine/graph/BehaviourTree.h"

#include "engine/graph/GraphKinds.h"

namespace engine {

namespace {

const bool kRegistered = [] {
    RegisterKind<BehaviourTree>("BehaviourTree").Base<Graph>();
    RegisterKind<BTNode>("BTNode").Base<Node>();
    RegisterKind<BTComposite>("Composite").Base<BTNode>();
    RegisterKind<BTDecorator>("Decorator").Base<BTNode>();
    return true;
}();

}  // namespace

Connection* BTDecorator::Decorated() const {
    return OutConnections().empty() ? nullptr : OutConnections().front().get();
}

bool BehaviourTree::AcceptsNode(const Node& node) const {
    return dynamic_cast<const BTNode*>(&node) != nullptr;
}

Status BehaviourTree::Tick() {
    if (!IsRunning()) {
        return Status::Resting;
    }
    Node* root = PrimeNode();
    if (root == nullptr) {
        return Status::Error;
    }
    // Without this reset, composites and decorators would keep their positions and counts from the
    // finished run.
    if (IsFinished(root->GetStatus())) {
        root->Reset(true);
    }
    return root->Execute(Agent(), GetBlackboard());
}

Status BehaviourTree::RootStatus() const {
    const Node* root = PrimeNode();
    return root != nullptr ? root->GetStatus() : Status::Resting;
}

}  // namespace engine
