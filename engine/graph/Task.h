#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Blackboard;
class Node;

// Base of the work a node delegates: action tasks and condition tasks. A
// task belongs to the node that holds it; one graph instance runs on one
// agent, so a task's own fields are per-agent state.
//
// Initialisation happens once per agent, the first time the task runs with
// it: the task finds its agent (for a task typed on a component, that
// component on the agent's object) and then runs OnInit. A missing
// component or an init that answers an error text is logged once, naming
// the task, its node and the agent's object, and the task answers Error
// until it runs with another agent.
class Task {
public:
    Task() = default;
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // The editor label; the kind's name unless a task says otherwise.
    [[nodiscard]] virtual std::string Info() const { return kind_; }
    [[nodiscard]] const std::string& KindName() const { return kind_; }
    // The node holding the task; null while it has none.
    [[nodiscard]] Node* GetNode() const { return node_; }

    // The agent (the typed component for typed tasks); null before the
    // first run, for graphs without an agent, or once it was destroyed.
    [[nodiscard]] Component* Agent() const { return agent_.Get(); }
    // The blackboard the task last ran with; null before the first run.
    [[nodiscard]] Blackboard* GetBlackboard() const { return blackboard_; }
    // The component type the task requires on its agent's object;
    // typeid(void) when it takes the agent as it is.
    [[nodiscard]] virtual std::type_index AgentType() const { return typeid(void); }

    // Initialises for `agent` when it has not yet for that agent; false when
    // initialisation failed (now or before, for the same agent).
    [[nodiscard]] bool EnsureInitialized(Component* agent, Blackboard& blackboard);
    [[nodiscard]] bool IsInitialized() const { return init_ == InitState::Done; }

    // Called by the graph builder once the blackboard exists and before the
    // parameters are bound: a task whose parameter types depend on its
    // variables sets them here. Answers a problem text, or nullopt.
    [[nodiscard]] virtual std::optional<std::string> OnBind(const Blackboard& /*blackboard*/) {
        return std::nullopt;
    }

protected:
    // Once per agent; answers an error text, or nullopt for success.
    virtual std::optional<std::string> OnInit() { return std::nullopt; }
    // The agent a task works on, given the graph's agent; null when the
    // object lacks what the task needs.
    [[nodiscard]] virtual Component* ResolveAgent(Component& agent) const { return &agent; }

private:
    friend class Node;
    friend class GraphKinds;

    enum class InitState : std::uint8_t { None, Done, Failed };

    std::string Where() const;

    std::string kind_;
    Node* node_ = nullptr;  // the holder; it owns us
    Ref<Component> initAgent_;
    Ref<Component> agent_;
    Blackboard* blackboard_ = nullptr;  // the graph's; the graph outlives its tasks
    InitState init_ = InitState::None;
};

// A task of kind `Base` (ActionTask or ConditionTask) that works on a
// component of type T found on the agent's object: Agent() answers that
// component, and a task whose agent's object has none reports Error.
template <class T, class Base>
class AgentTyped : public Base {
public:
    [[nodiscard]] std::type_index AgentType() const override { return typeid(T); }
    [[nodiscard]] T* Agent() const { return static_cast<T*>(Base::Agent()); }

protected:
    [[nodiscard]] Component* ResolveAgent(Component& agent) const override {
        return agent.GetComponent<T>();
    }
};

}  // namespace engine
