// Cost of one sight pass of a guard's vision sensor in a level of N
// characters: every character is visited, and a ray is cast for those
// within 6 m whose aim point lies in the cone (a quarter of them here, the
// player among them); the rest stand farther away. Each character has a
// capsule, so the rays find real hits to sort. The reported time per
// iteration is one pass (UpdateSensor), the meter and the hub's events
// included.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/ai/sensors/LightSensor.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/core/GlobalEvents.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

struct Level {
    engine::World world;
    Ostrel::AI::Sensor::VisionSensor* sensor = nullptr;

    engine::GameObject& Character(const std::string& name, const std::string& tag,
                                  const engine::Vector3& at) {
        engine::GameObject& o = world.CreateGameObject(name, scene);
        o.SetTag(tag);
        o.GetTransform().SetPosition(at);
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0, 0.9f, 0});
        engine::GameObject& aim = world.CreateGameObject("RaycastTarget", scene);
        aim.GetTransform().SetParent(&o.GetTransform(), false);
        aim.GetTransform().SetLocalPosition({0, 1.3f, 0});
        o.AddComponent<Ostrel::CharacterController>();
        return o;
    }

    explicit Level(int count) {
        scene = &world.CreateScene("Level_01");
        (void)world.SetActiveScene(*scene);
        world.CreateGameObject("Events", scene).AddComponent<Ostrel::Events::GlobalEvents>();
        engine::GameObject& player = Character("Player", "Player", {0, 0, 4});
        player.AddComponent<LightSensor>().SetEnabled(false);
        for (int i = 1; i < count; ++i) {
            const bool near = i % 4 == 0;
            const float x = static_cast<float>(i % 9) * 0.4f - 1.6f;
            const float z =
                near ? 2.0f + static_cast<float>(i % 3) : 12.0f + static_cast<float>(i % 11);
            Character("Guard", "AI", {x, 0, z});
        }
        engine::GameObject& eye = world.CreateGameObject("Eye", scene);
        eye.GetTransform().SetPosition({0, 1.6f, 0});
        sensor = &eye.AddComponent<Ostrel::AI::Sensor::VisionSensor>();
        world.RunFrames(2, kFrame);
    }

    engine::Scene* scene = nullptr;
};

void BM_VisionSensor_Pass(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    const Ostrel::AI::Sensor::SensorStep step{kFrame, kFrame};
    for (auto _ : state) {
        level.sensor->UpdateSensor(step);
        level.sensor->Barrel = 0.0f;
    }
    if (!level.sensor->CandidateDetectedPlayer.IsAlive()) {
        state.SkipWithError("the player was not in sight");
    }
}
BENCHMARK(BM_VisionSensor_Pass)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
