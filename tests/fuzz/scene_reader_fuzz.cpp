// Feeds arbitrary bytes to the scene and template loader: the bytes are both
// the scene "Fuzz" of a small content folder and the template "Prefabs/Fuzz"
// (so a scene or template that names "Prefabs/Fuzz" instantiates the input
// itself). Each input loads the scene into a fresh world, runs one frame and
// instantiates the template. Stops (a crash for libFuzzer) when a load builds
// more objects than one load may make, or nests them deeper than allowed.
//
// The seed corpus in corpus/scene holds the demo content's scenes and
// templates and a few small scenes that instance the template.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;
using engine::ObjectBuilder;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

fs::path& Root() {
    static fs::path root;
    return root;
}

void WriteFile(const fs::path& file, const char* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

// Counts the objects under `object` (itself included), checking the depth.
std::size_t CountTree(engine::GameObject& object, int depth) {
    Check(depth <= ObjectBuilder::kMaxObjectDepth);
    std::size_t n = 1;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        n += CountTree(object.Child(i), depth + 1);
    }
    return n;
}

std::size_t CountScene(engine::Scene& scene) {
    std::size_t n = 0;
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
        n += CountTree(*root, 1);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleEnabled(false);
    Root() = fs::temp_directory_path() / ("stealth-scene-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(Root() / "scenes");
    fs::create_directories(Root() / "resources/Prefabs");
    std::ofstream(Root() / "build.json") << R"({"version": 1, "scenes": ["Fuzz"]})";
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Root(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    WriteFile(Root() / "scenes/Fuzz.json", text, size);
    WriteFile(Root() / "resources/Prefabs/Fuzz.prefab.json", text, size);
    // A new root drops the cached template: every input is read afresh.
    engine::Resources::SetRoot(Root() / "resources");
    {
        engine::World world;
        engine::SceneManager& manager = engine::SceneManager::Of(world);
        Check(manager.LoadBuildList(Root()));
        if (engine::Scene* scene = manager.LoadScene("Fuzz")) {
            Check(CountScene(*scene) <= ObjectBuilder::kDefaultObjectLimit);
        }
        world.Step(1.0f / 30.0f);
        if (auto tmpl = engine::Resources::Load<engine::Template>("Prefabs/Fuzz")) {
            engine::GameObject& copy = engine::Instantiate(*tmpl);
            Check(CountTree(copy, 1) <= ObjectBuilder::kDefaultObjectLimit);
        }
        world.Step(1.0f / 30.0f);
    }
    engine::Resources::SetRoot({});
    return 0;
}
