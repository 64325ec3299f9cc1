#pragma once

#include <memory>

#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// Runs the render model once per frame in the world's Render hook (after
// layout): the temporary render texture pool ages its free textures, then
// every enabled camera renders in order of depth (lower first; equal depths
// in order of enabling), each raising its pre-cull, pre-render and
// post-render hooks around the backend's draw. Without a backend (the
// headless host, tests) the hooks and culling still run, so components that
// prepare their textures in those hooks behave alike in every host.
//
//   world.AddService<RenderService>();                       // headless
//   world.AddService<RenderService>(std::make_unique<Gl>());  // windowed
class RenderService final : public WorldService {
public:
    explicit RenderService(std::unique_ptr<RenderBackend> backend = nullptr)
        : backend_(std::move(backend)) {}

    void Render() override;
    [[nodiscard]] RenderBackend* Backend() const { return backend_.get(); }

private:
    std::unique_ptr<RenderBackend> backend_;
};

}  // namespace engine
