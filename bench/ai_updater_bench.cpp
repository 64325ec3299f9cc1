// Cost of one frame of the AI in a level of N guards: World::Step over the
// guards' controllers (goal runners), their paused graph runners and the AI
// updater's near and far loops, each loop tick running the guard's
// countdowns, its sensor update (near ticks: touch and hearing) and one step
// of its own instance of a 40-node behaviour tree that reads and writes the
// controller through bound variables. A quarter of the guards stand within
// 6 m of the player (near), the rest farther away (far); every guard hears a
// noise each frame, so its hearing and the level's events hub work too.
//
// The goal is the whole AI frame within 10% of a 30 fps frame (3.33 ms) on
// one core at 200 guards: the reported time per iteration is one frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graph/GraphAsset.h"
#include "engine/graph/GraphOwner.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/ai/sensors/TactileSensor.h"
#include "game/ai/updater/AIUpdater.h"
#include "game/ai/updater/DistanceDumbifyer.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/core/GlobalEvents.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// A sequence of 39 leaves under one root: conditions on the guard's senses
// and writes of its countdown, in turn; every leaf succeeds, so each step
// runs all 40 nodes.
std::shared_ptr<engine::GraphAsset> FortyNodeGraph() {
    std::string nodes;
    std::string children;
    for (int i = 1; i < 40; ++i) {
        std::string id = std::to_string(i);
        id.insert(id.begin(), 'n');
        if (i > 1) {
            children.append(", ");
        }
        children.append(1, '"').append(id).append(1, '"');
        std::string node;
        switch (i % 3) {
            case 0:
                node = R"({"id": "ID", "kind": "ConditionNode", "task": {"kind": "CompareVariable",
                    "fields": {"Variable": "IsDead", "Value": false}}})";
                break;
            case 1:
                node = R"({"id": "ID", "kind": "ConditionNode", "task": {"kind": "CompareVariable",
                    "fields": {"Variable": "Busy", "Value": false}}})";
                break;
            default:
                node = R"({"id": "ID", "kind": "ActionNode", "task": {"kind": "SetVariable",
                    "fields": {"Variable": "Timer", "Value": {"bind": "Duration"}}}})";
                break;
        }
        node.replace(node.find("ID"), 2, id);
        nodes.append(", ").append(node);
    }
    std::string text = R"({"version": 1, "graph": "BehaviourTree", "prime": "root",
        "variables": [
          {"name": "IsDead", "type": "bool", "bind": {"component": "AIGuardController", "property": "IsDead"}},
          {"name": "Busy", "type": "bool", "bind": {"component": "AIGuardController", "property": "isSocketCommand"}},
          {"name": "Timer", "type": "float", "bind": {"component": "AIGuardController", "property": "Timer"}},
          {"name": "Duration", "type": "float", "value": 5}],
        "nodes": [{"id": "root", "kind": "Sequencer", "children": [)";
    text.append(children).append("]}").append(nodes).append("]}");
    return engine::GraphAsset::Parse(text, "forty");
}

struct Level {
    engine::World world;
    std::vector<AIGuardController*> guards;

    explicit Level(int count) {
        engine::Scene& scene = world.CreateScene("Level_01");
        (void)world.SetActiveScene(scene);
        engine::GameObject& player = world.CreateGameObject("Player", &scene);
        player.SetTag("Player");
        player.AddComponent<Ostrel::CharacterController>();
        world.CreateGameObject("AIUpdater", &scene).AddComponent<AIUpdater>();
        world.CreateGameObject("Events", &scene).AddComponent<Ostrel::Events::GlobalEvents>();
        const auto graph = FortyNodeGraph();
        for (int i = 0; i < count; ++i) {
            engine::GameObject& o = world.CreateGameObject("Guard", &scene);
            o.SetTag("AI");
            const bool near = i % 4 == 0;
            const float radius = near ? 3.0f : 20.0f + static_cast<float>(i % 7);
            o.GetTransform().SetPosition({radius, 0, static_cast<float>(i % 5)});
            o.AddComponent<Ostrel::AI::Sensor::SonicSensor>();
            o.AddComponent<Ostrel::AI::Sensor::TactileSensor>();
            auto& runner = o.AddComponent<engine::GraphOwner>();
            runner.startOnBegin = false;
            runner.SetGraph(graph);
            guards.push_back(&o.AddComponent<AIGuardController>());
            o.AddComponent<DistanceDumbifyer>();
        }
        // Past the initialisation (3 + N frames) and the far loop's first second.
        world.RunFrames(count + 40, kFrame);
    }

    void Frame() {
        for (AIGuardController* guard : guards) {
            guard->SonicSensor()->OnNoise(&guard->GetGameObject(), 0.5f);
        }
        world.Step(kFrame);
    }
};

void BM_AIUpdater_Frame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    if (AIUpdater::IsLoading()) {
        state.SkipWithError("the guards were not initialised");
        return;
    }
    for (auto _ : state) {
        level.Frame();
    }
}
BENCHMARK(BM_AIUpdater_Frame)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
