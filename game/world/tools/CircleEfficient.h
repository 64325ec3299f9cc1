#pragma once

// A procedural circle: a fan of `segments` triangles of `radius` in the x-y
// plane, given to the mesh filter and the mesh collider on the same object.
// Rebuild is also reached by the message "Rebuild" (the statistics overlay
// sends it).

#include <cstdint>

#include "engine/core/Behaviour.h"

class CircleEfficient final : public engine::Behaviour {
public:
    float radius = 1.0f;
    std::int32_t segments = 20;
    // Authored but read by nothing.
    bool noise = false;
    float noiseIntensity = 0.4f;
    // Set by Rebuild from `segments`.
    float step = 0.0f;
    float radialFactor = 0.0f;
    float TangencialFactor = 0.0f;

    // Makes both meshes anew. Without a mesh filter, a mesh collider, or with
    // fewer than 3 segments it logs the error and changes nothing.
    void Rebuild();

    bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;
};

// The authoring circle: the same fields, no behaviour.
class Circle final : public engine::Behaviour {
public:
    float radius = 1.0f;
    std::int32_t segments = 20;
    bool noise = false;
    float noiseIntensity = 0.4f;
    float cAngle = 0.0f;
};
