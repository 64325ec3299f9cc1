#pragma once

#include "engine/core/math/Vector3.h"

namespace engine {

// The answer of a mesh sample or a mesh ray.
struct NavMeshHit {
    // The point found on the mesh (world space, metres): the nearest mesh point for a sample,
    // the point where a ray stopped (or its end when nothing stopped it).
    Vector3 position;
    // For a ray stopped by an edge of the mesh, the edge's normal in the horizontal plane,
    // pointing back towards the start; up for a sample; zero otherwise.
    Vector3 normal;
    // Metres from the query's start to `position` (horizontal for rays).
    float distance = 0;
    // The area bit (1 << area) of the polygon at `position`; 0 when there is none.
    int mask = 0;
    // A sample found a point; a ray was stopped.
    bool hit = false;
};

}  // namespace engine
