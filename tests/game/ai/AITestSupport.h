#pragma once

// What the AI tests share: the movement world of the character tests (named
// layers, a navigation mesh on demand, characters from the template's
// parts), guards made as the guard template makes them (the character, its
// hearing and touch, the graph runner with the test graph, the controller
// and the updater's hand-over), the level's AI updater and events hub, and a
// probe task in the test graph that records every graph step of its guard.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/graph/ActionTask.h"
#include "engine/graph/GraphAsset.h"
#include "engine/graph/GraphKinds.h"
#include "engine/graph/GraphOwner.h"
#include "engine/graph/TaskParameter.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/sensors/IVisionSensor.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/ai/sensors/TactileSensor.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/ai/updater/AIUpdater.h"
#include "game/ai/updater/DistanceDumbifyer.h"
#include "game/framework/core/GlobalEvents.h"
#include "tests/game/characters/character/MovementTestSupport.h"

namespace ai_test {

using Ostrel::CharacterController;
using Ostrel::AI::Sensor::SensorStep;
using Ostrel::AI::Sensor::SonicSensor;
using Ostrel::AI::Sensor::TactileSensor;

// One graph step as the probe saw it.
struct Step {
    std::int64_t frame = 0;
    float time = 0.0f;
    bool sensors = false;  // the tick ran the sensor update
    bool checking = false;
    bool flashed = false;
};

// Records every step of its guard's graph; through variables bound to the
// controller's properties it sees the one-tick inputs.
class TickProbe final : public engine::ActionTaskOf<AIGuardController> {
public:
    engine::TaskParameter<bool> Checking = false;
    engine::TaskParameter<bool> Flashed = false;
    std::vector<Step> steps;

protected:
    void OnExecute() override {
        steps.push_back(Step{engine::Time::FrameCount(), engine::Time::CurrentTime(),
                             Agent()->autoUpdateSensor, Checking.Value(), Flashed.Value()});
        EndAction(true);
    }
};

inline const bool kAITestKinds = [] {
    engine::RegisterKind<TickProbe>("Test.AI.TickProbe")
        .Base<engine::ActionTask>()
        .Parameter("Checking", &TickProbe::Checking)
        .Parameter("Flashed", &TickProbe::Flashed);
    return true;
}();

// A sight sensor that records the steps it is advanced by.
class FakeVision final : public engine::Behaviour, public Ostrel::AI::Sensor::IVisionSensor {
public:
    std::vector<SensorStep> steps;
    void UpdateSensor(const SensorStep& step) override { steps.push_back(step); }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

inline std::shared_ptr<engine::GraphAsset> TickGraph() {
    static const auto asset = engine::GraphAsset::LoadFile(
        std::filesystem::path(STEALTH_TEST_DATA_DIR) / "ai/guard_tick.graph.json");
    return asset;
}

// How a test guard is built.
struct GuardBuild {
    engine::Vector3 at;
    std::string name = "Guard";
    bool graph = true;    // the runner holds the test graph
    bool vision = false;  // a recording sight sensor
    bool sight = false;   // the real sight sensor, on the guard's own object
};

class AIFixture : public character_test::MovementFixture {
protected:
    AIFixture() { hub = &Make("Events").AddComponent<Ostrel::Events::GlobalEvents>(); }
    ~AIFixture() override = default;

    AIUpdater& MakeUpdater() { return Make("AIUpdater").AddComponent<AIUpdater>(); }

    // A guard as its template makes it, standing at `build.at`.
    AIGuardController& MakeGuard(const GuardBuild& build) {
        character_test::Build character;
        character.name = build.name;
        CharacterController& guard = Place(build.at, character);
        engine::GameObject& object = guard.GetGameObject();
        object.AddComponent<SonicSensor>();
        object.AddComponent<TactileSensor>();
        if (build.vision) {
            object.AddComponent<FakeVision>();
        }
        if (build.sight) {
            object.AddComponent<Ostrel::AI::Sensor::VisionSensor>();
        }
        auto& runner = object.AddComponent<engine::GraphOwner>();
        runner.startOnBegin = false;
        if (build.graph) {
            runner.SetGraph(TickGraph());
        }
        auto& controller = object.AddComponent<AIGuardController>();
        object.AddComponent<DistanceDumbifyer>();
        return controller;
    }

    CharacterController& MakePlayer(const engine::Vector3& at) { return PlacePlayer(at); }

    static TickProbe& ProbeOf(const AIGuardController& guard) {
        engine::Graph* graph = guard.Tree()->GraphInstance();
        return static_cast<TickProbe&>(*graph->FindNode("probe")->GetTask());
    }
    static const std::vector<Step>& StepsOf(const AIGuardController& guard) {
        return ProbeOf(guard).steps;
    }
    // Frames (counted from the current one) in which `guard` was stepped.
    std::vector<std::int64_t> FramesOf(const AIGuardController& guard) const {
        std::vector<std::int64_t> frames;
        for (const Step& step : StepsOf(guard)) {
            frames.push_back(step.frame - origin_);
        }
        return frames;
    }
    // Numbers later frames from the next one on as 1, 2, ...
    void MarkOrigin() { origin_ = engine::Time::FrameCount(); }
    [[nodiscard]] std::int64_t FrameNumber() const { return engine::Time::FrameCount() - origin_; }

    Ostrel::Events::GlobalEvents* hub = nullptr;

private:
    std::int64_t origin_ = 0;
};

}  // namespace ai_test
