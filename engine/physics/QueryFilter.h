#pragma once

#include <cstdint>

#include "engine/core/Layers.h"

namespace engine {

class Collider;

// Whether a query reports trigger colliders. Queries report them unless they
// are asked to ignore them.
enum class QueryTriggerInteraction : std::uint8_t {
    Collide,
    Ignore,
};

// Which colliders a query sees: those on a layer of the mask (the layer of
// the collider's object at the time of the query), triggers as asked.
struct QueryFilter {
    LayerMask mask = LayerMask::Everything();
    QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide;

    [[nodiscard]] bool Accepts(const Collider& collider) const;
};

}  // namespace engine
