#pragma once

#include <string>
#include <string_view>

#include "engine/render/Camera.h"

// What the two map generators share: keeping a camera's target a pooled
// temporary texture of a wanted size, published as a global texture.
class MapTexture {
public:
    MapTexture() = delete;

    // When the camera's target exists and is `width` x `height`: nothing.
    // Otherwise a temporary texture of that size (`depthBits`, bilinear)
    // named `name` becomes the target and the global texture `globalName`;
    // the previous target goes back to the pool unless it is named "DummyRT".
    // Sizes below 1 are taken as 1.
    static void Retarget(engine::Camera& camera, int width, int height, int depthBits,
                         const std::string& name, std::string_view globalName);
    // Gives the camera's target back to the pool unless it is "DummyRT".
    static void Release(engine::Camera& camera);
    // "<prefix>_<the scene's name>" for the object's scene.
    [[nodiscard]] static std::string NameFor(std::string_view prefix, const engine::Component& on);
};
