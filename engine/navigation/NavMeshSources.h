#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/navigation/NavMeshBuildConfig.h"
#include "engine/navigation/NavMeshBuildInput.h"

namespace engine {

class Scene;

// The registry of walkable-geometry providers. A provider is a function that, given the scene
// being built and its build settings, appends that scene's triangles (world space) to the input;
// colliders, static meshes or authored areas each register one at start-up. Providers run in
// registration order. One that throws is logged with its name and skipped; triangles it gives
// that name missing vertices are dropped with a warning naming it.
class NavMeshSources {
public:
    using Provider = std::function<void(const Scene& scene, const NavMeshBuildConfig& config,
                                        NavMeshBuildInput& input)>;

    NavMeshSources() = delete;

    // Returns an id for Unregister (never 0). An empty name or provider is an error in the log
    // and returns 0.
    static int Register(std::string name, Provider provider);
    // False when no provider has that id.
    static bool Unregister(int id);
    [[nodiscard]] static std::size_t Count();

    // Runs every provider for `scene`, appending to `input`.
    static void Collect(const Scene& scene, const NavMeshBuildConfig& config,
                        NavMeshBuildInput& input);
};

}  // namespace engine
