#pragma once

#include "engine/core/math/Vector3.h"

namespace Ostrel::Character {

// What a stuck character's steering becomes against an obstacle it faces.
struct SlideContact {
    engine::Vector3 point;         // where the steering ray met the obstacle (world, m)
    engine::Vector3 normal;        // the surface normal there, facing the character
    engine::Vector3 boundsCentre;  // centre of the obstacle collider's bounding box
};

// The obstacle's normal n is the surface normal, except where the contact
// lies more than 0.4 m from the obstacle's centre (a long wall whose corner
// or edge was met): then it is the normal of the vertical plane through the
// centre and the contact, turned towards `position`. When that plane is
// degenerate (the contact right above or below the centre) the surface
// normal is kept, so the result is never NaN.
//
// `direction` split into its part across n and its part along the obstacle:
// the part across when it is at least sqrt(10) times longer (within about
// 17.5 degrees of n: the character keeps pushing), the part along otherwise
// (it slides). A zero direction gives zero.
[[nodiscard]] engine::Vector3 SlideDirection(const engine::Vector3& direction,
                                             const engine::Vector3& position,
                                             const SlideContact& contact);

}  // namespace Ostrel::Character
