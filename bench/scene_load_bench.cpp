// Cost of building scenes and templates from the object format.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"

namespace {

using nlohmann::json;

// Asks for no update phases, as only its construction and field reading matter here. The three
// fields cover an integer, a float and a reference to another object.
class Marker : public engine::Behaviour {
public:
    int value = 0;
    float speed = 1;
    engine::Ref<engine::GameObject> target;
    engine::UpdatePhases Phases() const override { return engine::UpdatePhases::None; }
};

// The registered name must equal the "type" text in MakeObject, and the field names its "fields"
// keys; the JSON is tied to the class by these strings alone.
const bool kRegistered = [] {
    engine::RegisterType<Marker>("Bench.Marker")
        .Field("value", &Marker::value)
        .Field("speed", &Marker::speed)
        .Field("target", &Marker::target);
    return true;
}();

// The object's id doubles as the marker's value, and refId is the id of the object its target
// should point to.
json MakeObject(int id, int refId) {
    return {{"id", id},
            {"name", "o" + std::to_string(id)},
            {"position", {1.0, 0.0, 2.0}},
            {"components",
             json::array(
                 {{{"type", "Bench.Marker"},
                   {"fields", {{"value", id}, {"speed", 2.5}, {"target", {{"ref", refId}}}}}}})}};
}

void BM_LoadSceneOf10kObjectsFromJson(benchmark::State& state) {
    json doc = {{"version", 1}, {"objects", json::array()}};
    for (int i = 0; i < 10000; ++i) {
        // Ids run from 1 to 10000 and each target lies 7 ids ahead: object 1 refers to 8, and
        // object 9994 wraps round to 1. Nearly all references therefore name an object that comes
        // later in the document.
        doc["objects"].push_back(MakeObject(i + 1, (i + 7) % 10000 + 1));
    }
    const std::string text = doc.dump();
    engine::World world;
    engine::SceneManager& scenes = engine::SceneManager::Of(world);
    for (auto _ : state) {
        // Parsing is inside the loop on purpose: the result covers text to JSON as well as JSON to
        // objects. Only the making of the text is left out.
        const json parsed = json::parse(text);
        scenes.LoadSceneFromJson(parsed, "Big", "bench", engine::LoadSceneMode::Single);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LoadSceneOf10kObjectsFromJson)->Unit(benchmark::kMillisecond);

void BM_Instantiate50ObjectTemplate1000Times(benchmark::State& state) {
    json root = MakeObject(1, 2);
    root["children"] = json::array();
    for (int i = 2; i <= 50; ++i) {
        // The references form a ring within the template: 1 to 2, 2 to 3, and so on, with 50 back
        // to 1. With the root that makes 50 objects.
        root["children"].push_back(MakeObject(i, i == 50 ? 1 : i + 1));
    }
    const engine::Template tmpl(root);
    for (auto _ : state) {
        state.PauseTiming();
        // Instantiate is given no world, so one must exist before the timed part. A new one per
        // iteration keeps the 50,000 objects of earlier iterations from piling up, and holding it
        // by pointer lets reset() destroy them while timing is paused.
        auto world = std::make_unique<engine::World>();
        world->CreateScene("Bench");
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(&engine::Instantiate(tmpl));
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    // An item is one instantiated template, not one of its 50 objects.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Instantiate50ObjectTemplate1000Times)->Unit(benchmark::kMillisecond);

}  // namespace
