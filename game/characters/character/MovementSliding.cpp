#include "game/characters/character/MovementSliding.h"

#include "engine/core/math/Plane.h"

namespace Ostrel::Character {

namespace {

// A contact farther than this from the obstacle's centre uses the plane
// through the centre instead of the surface normal.
constexpr float kCentreDistance = 0.4f;
// |across|^2 >= 10 |along|^2: pushing within about 17.5 degrees of n.
constexpr float kPushRatio = 10.0f;

engine::Vector3 ObstacleNormal(const engine::Vector3& position, const SlideContact& contact) {
    if (engine::Vector3::Distance(contact.point, contact.boundsCentre) <= kCentreDistance) {
        return contact.normal;
    }
    const engine::Plane plane(contact.boundsCentre, contact.boundsCentre + engine::Vector3::Up(),
                              contact.point);
    if (plane.normal == engine::Vector3::Zero()) {
        return contact.normal;
    }
    return plane.GetSide(position) ? plane.normal : -plane.normal;
}

}  // namespace

engine::Vector3 SlideDirection(const engine::Vector3& direction, const engine::Vector3& position,
                               const SlideContact& contact) {
    const engine::Vector3 n = ObstacleNormal(position, contact);
    const engine::Vector3 across = n * engine::Vector3::Dot(direction, n);
    const engine::Vector3 along = direction - across;
    return across.SqrMagnitude() >= kPushRatio * along.SqrMagnitude() ? across : along;
}

}  // namespace Ostrel::Character
