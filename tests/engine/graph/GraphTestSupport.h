#pragma once

// Small tasks, components and builders shared by the graph tests.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/graph/ActionTask.h"
#include "engine/graph/BehaviourTree.h"
#include "engine/graph/ConditionTask.h"
#include "engine/graph/GraphKinds.h"
#include "engine/graph/Leaves.h"
#include "engine/graph/TaskParameter.h"

namespace engine::test {

// Every start, update and stop of every Scripted action, as "label:Hook".
inline std::vector<std::string>& TaskLog() {
    static std::vector<std::string> log;
    return log;
}

// An action that ends with `result` when it starts (Running: it never ends
// by itself) and counts what the framework calls.
class Scripted : public ActionTask {
public:
    std::string label = "a";
    Status result = Status::Success;
    int executes = 0;
    int updates = 0;
    int stops = 0;
    int interrupts = 0;
    int pauses = 0;

    // Ends a running action from outside a tick (an event handler would).
    void Finish(bool success) { EndAction(success); }

protected:
    void OnExecute() override {
        ++executes;
        TaskLog().push_back(label + ":Execute");
        if (result == Status::Success || result == Status::Failure) {
            EndAction(result == Status::Success);
        }
    }
    void OnUpdate() override { ++updates; }
    void OnStop(bool interrupted) override {
        ++stops;
        interrupts += interrupted ? 1 : 0;
        if (interrupted) {
            TaskLog().push_back(label + ":Interrupted");
        }
    }
    void OnPause() override { ++pauses; }
};

// An action whose initialisation fails.
class Broken : public ActionTask {
public:
    int executes = 0;

protected:
    std::optional<std::string> OnInit() override { return "the wiring is missing"; }
    void OnExecute() override { ++executes; }
};

// A condition that holds while its parameter is true.
class Flag : public ConditionTask {
public:
    TaskParameter<bool> value = false;
    int checks = 0;

protected:
    bool OnCheck() override {
        ++checks;
        return value.Value();
    }
};

// A component base with a read-write property.
class SensorBase : public Behaviour {
public:
    int setterCalls = 0;

    [[nodiscard]] std::int32_t State() const { return state_; }
    void SetState(std::int32_t state) {
        state_ = state;
        ++setterCalls;
    }

private:
    std::int32_t state_ = 0;
};

// A component with a field and a read-only property besides the base's.
class Sensor : public SensorBase {
public:
    float alert = 0.25f;
    bool dead = false;

    [[nodiscard]] bool IsDead() const { return dead; }
};

// An action typed on the Sensor: it raises the sensor's alert.
class Alerting : public ActionTaskOf<Sensor> {
public:
    int inits = 0;

protected:
    std::optional<std::string> OnInit() override {
        ++inits;
        return std::nullopt;
    }
    void OnExecute() override {
        Agent()->alert += 1.0f;
        EndAction(true);
    }
};

inline const bool kGraphTestKinds = [] {
    RegisterKind<Scripted>("Test.Scripted")
        .Base<ActionTask>()
        .Field("Label", &Scripted::label)
        .Field("Result", &Scripted::result);
    RegisterKind<Broken>("Test.Broken").Base<ActionTask>();
    RegisterKind<Flag>("Test.Flag").Base<ConditionTask>().Parameter("Value", &Flag::value);
    RegisterKind<Alerting>("Test.Alerting").Base<ActionTask>();
    RegisterType<SensorBase>("Test.Graph.SensorBase")
        .Base<Behaviour>()
        .Property("State", &SensorBase::State, &SensorBase::SetState);
    RegisterType<Sensor>("Test.Graph.Sensor")
        .Base<SensorBase>()
        .Field("Alert", &Sensor::alert)
        .Property("IsDead", &Sensor::IsDead);
    return true;
}();

// Building trees in code.
template <class T>
T& Leaf(Graph& graph, Node* parent, std::unique_ptr<T> task, Node** made = nullptr) {
    T& ref = *task;
    Node& node = std::is_base_of_v<ActionTask, T>
                     ? static_cast<Node&>(graph.AddNode<ActionNode>())
                     : static_cast<Node&>(graph.AddNode<ConditionNode>());
    node.SetId(node.KindName() + std::to_string(node.Index()));
    EXPECT_TRUE(node.SetTask(std::move(task)));
    if (parent != nullptr) {
        EXPECT_TRUE(graph.Connect(*parent, node));
    }
    if (made != nullptr) {
        *made = &node;
    }
    return ref;
}

inline Scripted& Action(Graph& graph, Node* parent, Status result, std::string label = "a",
                        Node** made = nullptr) {
    auto task = std::make_unique<Scripted>();
    task->result = result;
    task->label = std::move(label);
    return Leaf(graph, parent, std::move(task), made);
}

}  // namespace engine::test
