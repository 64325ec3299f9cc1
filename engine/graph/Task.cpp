/*
 * Initialises a task for an agent and remembers the outcome. EnsureInitialized keeps the graph's
 * agent apart from the component resolved from it: the first tells whether to start over, the
 * second is what Agent() answers.
 */
#include "engine/graph/Task.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/graph/Node.h"

namespace engine {

namespace {

std::string TypeNameOf(std::type_index type) {
    const TypeDescription* d = TypeRegistry::Find(type);
    return d != nullptr ? d->Name() : std::string(type.name());
}

}  // namespace

std::string Task::Where() const {
    if (node_ == nullptr) {
        return Format("Task '{0}'", kind_);
    }
    return Format("Task '{0}' of node '{1}'", kind_, node_->Id());
}

bool Task::EnsureInitialized(Component* agent, Blackboard& blackboard) {
    // Set before the early return, so that the task sees the blackboard of the current run even
    // when it is already initialised.
    blackboard_ = &blackboard;
    if (init_ != InitState::None && initAgent_ == Ref<Component>(agent)) {
        return init_ == InitState::Done;
    }
    initAgent_ = Ref<Component>(agent);
    agent_.Reset();
    const std::string objectName = agent != nullptr ? agent->GetGameObject().Name() : "no agent";
    if (agent != nullptr) {
        agent_ = Ref<Component>(ResolveAgent(*agent));
    }
    // Without an agent, an untyped task still goes on to OnInit; only one that names a component
    // type fails here.
    if (!agent_ && AgentType() != typeid(void)) {
        init_ = InitState::Failed;
        Debug::LogErrorFormat("{0} needs a component '{1}' on '{2}'; it reports Error", Where(),
                              TypeNameOf(AgentType()), objectName);
        return false;
    }
    if (std::optional<std::string> error = OnInit()) {
        init_ = InitState::Failed;
        Debug::LogErrorFormat("{0} on '{1}' failed to initialise: {2}", Where(), objectName,
                              *error);
        return false;
    }
    init_ = InitState::Done;
    return true;
}

}  // namespace engine
