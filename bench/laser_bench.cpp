// Cost of one frame of a level's laser tripwires: each laser casts its
// sensor's ray and each of its beams casts one more and redraws its line and
// dot, every frame, against a level of N boxes (the walls and crates the
// rays must be tested against). Half the lasers end on a wall 5 m away, the
// other half cross the whole level and run their full 1000 m. The reported
// time per iteration is one frame (World::Step) of 20 lasers.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/ai/devices/Laser.h"
#include "game/ai/devices/LaserBeam.h"
#include "game/ai/devices/LaserSensor.h"
#include "game/framework/core/GlobalEvents.h"
#include "game/world/environment/TerminalItem.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kLasers = 20;

struct Level {
    engine::World world;
    engine::Scene* scene = nullptr;
    Ostrel::AI::Controller::LaserBeam* firstBeam = nullptr;

    engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = world.CreateGameObject(name, scene);
        if (parent != nullptr) {
            object.GetTransform().SetParent(&parent->GetTransform(), false);
        }
        return object;
    }

    void Laser(int i) {
        engine::GameObject& object = Make("Laser " + std::to_string(i));
        object.GetTransform().SetPosition({0, 0.6f, static_cast<float>(i)});
        object.GetTransform().SetForward({i % 2 == 0 ? 1.0f : -1.0f, 0, 0});
        object.AddComponent<Ostrel::Environment::TerminalItem>();
        object.AddComponent<Ostrel::AI::Sensor::LaserSensor>();
        object.AddComponent<Ostrel::AI::Controller::Laser>();
        engine::GameObject& beam = Make("Beam", &object);
        Make("Dot", &beam);
        Make("Line", &beam).AddComponent<engine::LineRenderer>();
        auto& drawn = beam.AddComponent<Ostrel::AI::Controller::LaserBeam>();
        if (firstBeam == nullptr) {
            firstBeam = &drawn;
        }
    }

    explicit Level(int boxes) {
        scene = &world.CreateScene("Level_01");
        (void)world.SetActiveScene(*scene);
        Make("Events").AddComponent<Ostrel::Events::GlobalEvents>();
        // The wall that ends the lasers shooting along +x.
        engine::GameObject& wall = Make("Wall");
        wall.GetTransform().SetPosition({5.5f, 1, static_cast<float>(kLasers) / 2});
        wall.AddComponent<engine::BoxCollider>().SetSize({1, 2, static_cast<float>(kLasers) + 2});
        for (int i = 0; i < boxes; ++i) {
            engine::GameObject& box = Make("Crate");
            box.GetTransform().SetPosition({static_cast<float>(i % 10) * 3.0f + 10.0f, 0.5f,
                                            static_cast<float>(i / 10) * 3.0f + 40.0f});
            box.AddComponent<engine::BoxCollider>().SetSize({1, 1, 1});
        }
        for (int i = 0; i < kLasers; ++i) {
            Laser(i);
        }
        world.RunFrames(2, kFrame);
    }
};

void BM_Lasers_Frame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.world.Step(kFrame);
    }
    if (level.firstBeam == nullptr || !(level.firstBeam->End().x < 5.1f)) {
        state.SkipWithError("the first beam did not end on its wall");
    }
}
BENCHMARK(BM_Lasers_Frame)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
