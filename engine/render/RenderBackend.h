#pragma once

#include <span>

namespace engine {

class Camera;
class Renderer;

// What a drawing host plugs into the render model: called once per camera
// render, between the camera's pre-render and post-render hooks, with the
// renderers that camera draws (already culled by layer, view volume and
// replacement shader). The host reads everything else (materials, meshes,
// global shader values, image effects) from the model itself.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void DrawCamera(Camera& camera, std::span<Renderer* const> renderers) = 0;
};

}  // namespace engine
