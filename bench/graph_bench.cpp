// Cost of behaviour trees as the guards use them: many owners, each with
// its own instance of one 40-node tree, ticked once each by hand, reading
// and writing a component through bound variables.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/graph/ActionTask.h"
#include "engine/graph/GraphAsset.h"
#include "engine/graph/GraphKinds.h"
#include "engine/graph/GraphOwner.h"

namespace {

using engine::GraphAsset;
using engine::GraphOwner;
using engine::World;

// The owner's state that the tree reads (a field) and writes (a property).
class Vitals : public engine::Behaviour {
public:
    float threat = 0;
    [[nodiscard]] std::int32_t State() const { return state_; }
    void SetState(std::int32_t state) { state_ = state; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    std::int32_t state_ = 0;
};

// An action that never ends, as a goal-setting task that keeps its goal.
class Hold : public engine::ActionTask {
public:
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
};

// An action that succeeds at once.
class Step : public engine::ActionTask {
protected:
    void OnExecute() override { EndAction(true); }
};

const bool kRegistered = [] {
    engine::RegisterType<Vitals>("Bench.Vitals")
        .Base<engine::Behaviour>()
        .Field("Threat", &Vitals::threat)
        .Property("State", &Vitals::State, &Vitals::SetState);
    engine::RegisterKind<Hold>("Bench.Hold").Base<engine::ActionTask>();
    engine::RegisterKind<Step>("Bench.Step").Base<engine::ActionTask>();
    return true;
}();

// Text joined piece by piece (a chain of operator+ on temporaries trips a
// false warning of GCC 12 at -O3).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) {
        out.append(p);
    }
    return out;
}

std::string Node(const std::string& id, const std::string& kind, const std::string& rest) {
    return Join(
        {"{\"id\": \"", id, "\", \"kind\": \"", kind, "\"", rest.empty() ? "" : ", ", rest, "}"});
}
std::string Task(const std::string& kind, const std::string& fields = "{}") {
    return Join({"\"task\": {\"kind\": \"", kind, "\", \"fields\": ", fields, "}"});
}
std::string Compare(const std::string& variable, const std::string& op, const std::string& value) {
    return Task("CompareVariable", Join({"{\"Variable\": \"", variable, "\", \"Operation\": \"", op,
                                         "\", \"Value\": ", value, "}"}));
}
std::string Set(const std::string& variable, const std::string& value) {
    return Task("SetVariable",
                Join({"{\"Variable\": \"", variable, "\", \"Value\": ", value, "}"}));
}

// Root: a priority selector over six threat branches (dynamic sequences of
// a condition, a state write and a running action, so that a branch is
// left as soon as its condition fails) and a patrol branch with a parallel
// of five sub-branches: 40 nodes.
std::string GuardTree() {
    std::vector<std::string> nodes;
    std::string rootChildren;
    for (int k = 0; k < 6; ++k) {
        const std::string b = Join({"b", std::to_string(k)});
        rootChildren.append(Join({"\"", b, "\", "}));
        nodes.push_back(Node(b, "Sequencer",
                             Join({"\"fields\": {\"Dynamic\": true}, \"children\": [\"", b,
                                   "c\", \"", b, "s\", \"", b, "h\"]"})));
        nodes.push_back(Node(Join({b, "c"}), "ConditionNode",
                             Compare("Threat", "Greater", std::to_string(0.9 - 0.15 * k))));
        nodes.push_back(Node(Join({b, "s"}), "ActionNode", Set("State", std::to_string(k + 1))));
        nodes.push_back(Node(Join({b, "h"}), "ActionNode", Task("Bench.Hold")));
    }
    nodes.insert(nodes.begin(), Node("root", "PrioritySelector",
                                     R"("children": [)" + rootChildren + "\"patrol\"]"));
    nodes.push_back(Node("patrol", "Sequencer", R"("children": ["pset", "ppar"])"));
    nodes.push_back(Node("pset", "ActionNode", Set("State", "0")));
    nodes.push_back(Node("ppar", "Parallel", R"("children": ["w1", "inv", "rep", "w2", "guard"])"));
    nodes.push_back(Node("w1", "ActionNode", Task("Bench.Hold")));
    nodes.push_back(Node("inv", "Inverter", R"("children": ["invc"])"));
    nodes.push_back(Node("invc", "ConditionNode", Compare("Speed", "Less", "0.1")));
    nodes.push_back(
        Node("rep", "Repeater", R"("fields": {"Mode": "Forever"}, "children": ["repa"])"));
    nodes.push_back(Node("repa", "ActionNode", Task("Bench.Step")));
    nodes.push_back(Node("w2", "Sequencer", R"("children": ["w2c", "w2a", "w2b"])"));
    nodes.push_back(Node("w2c", "ConditionNode", Compare("Speed", "Equal", "0.6")));
    nodes.push_back(Node("w2a", "ActionNode", Set("Timer", R"({"bind": "Speed"})")));
    nodes.push_back(Node("w2b", "ActionNode", Task("Bench.Hold")));
    nodes.push_back(Node("guard", "Selector", R"("children": ["g1", "g2"])"));
    nodes.push_back(Node("g1", "ConditionNode", Compare("Threat", "Less", "0")));
    nodes.push_back(Node("g2", "ActionNode", Task("Bench.Hold")));
    std::string list;
    for (const std::string& n : nodes) {
        list.append(list.empty() ? "" : ",\n").append(n);
    }
    return Join({R"({"version": 1, "graph": "BehaviourTree", "prime": "root",
        "variables": [
          {"name": "Threat", "type": "float", "bind": {"component": "Bench.Vitals", "property": "Threat"}},
          {"name": "State", "type": "int", "bind": {"component": "Bench.Vitals", "property": "State"}},
          {"name": "Speed", "type": "float", "value": 0.6},
          {"name": "Timer", "type": "float", "value": 0}],
        "nodes": [)",
                 list, "]}"});
}

struct Guards {
    explicit Guards(int count) : asset(GraphAsset::Parse(GuardTree(), "bench-guard")) {
        if (!asset || asset->NodeCount() != 40 || asset->ProblemCount() != 0) {
            engine::Debug::LogError("the bench tree did not load cleanly");
            return;
        }
        for (int i = 0; i < count; ++i) {
            engine::GameObject& o = world.CreateGameObject("guard");
            Vitals& v = o.AddComponent<Vitals>();
            v.threat = static_cast<float>(i % 8) * 0.125f;
            GraphOwner& owner = o.AddComponent<GraphOwner>();
            owner.startOnBegin = false;
            owner.SetGraph(asset);
            (void)owner.StartGraph();
            owner.PauseGraph();
            vitals.push_back(&v);
            owners.push_back(&owner);
        }
    }
    World world;
    std::shared_ptr<GraphAsset> asset;
    std::vector<Vitals*> vitals;
    std::vector<GraphOwner*> owners;
};

void BM_Tick500OwnersOf40NodeTree(benchmark::State& state) {
    Guards guards(500);
    for (auto _ : state) {
        for (GraphOwner* owner : guards.owners) {
            benchmark::DoNotOptimize(owner->Tick());
        }
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Tick500OwnersOf40NodeTree)->Unit(benchmark::kMicrosecond);

// The same with every guard's threat changing on every tick, so that the
// priority selector leaves a running branch (and stops it) each time.
void BM_Tick500OwnersSwitchingBranches(benchmark::State& state) {
    Guards guards(500);
    bool high = false;
    for (auto _ : state) {
        high = !high;
        for (Vitals* v : guards.vitals) {
            v->threat = high ? 0.95f : 0.05f;
        }
        for (GraphOwner* owner : guards.owners) {
            benchmark::DoNotOptimize(owner->Tick());
        }
    }
    // The first branch writes state 1, the patrol branch 0.
    if (guards.vitals.front()->State() != (high ? 1 : 0)) {
        state.SkipWithError("the trees did not switch branches");
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Tick500OwnersSwitchingBranches)->Unit(benchmark::kMicrosecond);

}  // namespace
