// Cost of the render model's visibility: IsVisible is answered on demand
// against every enabled camera, and each camera culls every renderer once
// per frame in the render service.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/core/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderService.h"

namespace {

using namespace engine;

// A level-sized scene: `count` cubes over 100 x 100 m and three cameras
// (the main one, the hologram map and the vision map).
struct Level {
    World world;
    std::vector<MeshRenderer*> renderers;

    explicit Level(int count) {
        Random random(1);
        for (int i = 0; i < 3; ++i) {
            GameObject& o = world.CreateGameObject("Camera");
            o.GetTransform().SetPosition({0, 12, -8});
            o.GetTransform().SetEulerAngles({55, static_cast<float>(i) * 10.0f, 0});
            o.AddComponent<Camera>().SetFarClipPlane(60);
        }
        for (int i = 0; i < count; ++i) {
            GameObject& o = CreatePrimitive(PrimitiveType::Cube);
            o.GetTransform().SetPosition({random.Range(-50.0f, 50.0f), random.Range(0.0f, 3.0f),
                                          random.Range(-50.0f, 50.0f)});
            renderers.push_back(o.GetComponent<MeshRenderer>());
        }
    }
};

void BM_IsVisibleOfEveryRenderer(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int visible = 0;
        for (MeshRenderer* r : level.renderers) {
            visible += r->IsVisible() ? 1 : 0;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IsVisibleOfEveryRenderer)->Arg(100)->Arg(1000);

void BM_RenderServiceFrameOfThreeCameras(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    RenderService service;
    for (auto _ : state) {
        service.Render();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_RenderServiceFrameOfThreeCameras)->Arg(100)->Arg(1000);

}  // namespace
