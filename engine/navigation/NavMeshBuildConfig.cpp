/*
 * Turns build settings as entered into ones the mesh build can use, replacing bad values in a copy
 * and warning about each. The checks run in a fixed order because later limits are computed from
 * values already corrected: cell height bounds agent height, agent height bounds the climb, and
 * cell size with radius bounds the tile size.
 */
#include "engine/navigation/NavMeshBuildConfig.h"

#include <cmath>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// Replaces `value` by `fallback` when it is not finite or outside [low, high].
template <class T>
void Check(T& value, T low, T high, T fallback, std::string_view owner, std::string_view name) {
    // Comparisons with NaN are false, so the range test alone would let it through; floating-point
    // types get the finite test as well.
    bool bad = value < low || value > high;
    if constexpr (std::is_floating_point_v<T>) {
        bad = bad || !std::isfinite(value);
    }
    if (bad) {
        Debug::LogWarningFormat(
            "Navigation build settings of '{0}': {1} = {2} is out of range, using {3}", owner, name,
            value, fallback);
        value = fallback;
    }
}

}  // namespace

NavMeshBuildConfig NavMeshBuildConfig::Validated(std::string_view owner) const {
    const NavMeshBuildConfig defaults;
    NavMeshBuildConfig c = *this;
    Check(c.cellSize, 0.01f, 1.0f, defaults.cellSize, owner, "cell size");
    Check(c.cellHeight, 0.01f, 1.0f, defaults.cellHeight, owner, "cell height");
    Check(c.agentRadius, 0.0f, 10.0f, defaults.agentRadius, owner, "agent radius");
    Check(c.agentHeight, 3 * c.cellHeight, 100.0f, defaults.agentHeight, owner, "agent height");
    // The fallback must fit the height too: with an agent height of 0.3 the default climb of 0.4
    // would exceed it, so 0.3 is used.
    Check(c.agentMaxClimb, 0.0f, c.agentHeight, std::fmin(defaults.agentMaxClimb, c.agentHeight),
          owner, "agent max climb");
    Check(c.agentMaxSlope, 0.0f, 89.0f, defaults.agentMaxSlope, owner, "agent max slope");
    // Caps the border at 63 cells, which leaves room for tiles of up to 255 - 126 = 129 cells in
    // the check below.
    if (c.RadiusCells() > 60) {
        Debug::LogWarningFormat(
            "Navigation build settings of '{0}': agent radius {1} is too many cells of {2}, "
            "using radius {3}",
            owner, c.agentRadius, c.cellSize, defaults.agentRadius);
        c.agentRadius = std::fmin(defaults.agentRadius, 60 * c.cellSize);
    }
    Check(c.tileSize, 16, 255 - 2 * c.BorderCells(), 48 < 255 - 2 * c.BorderCells() ? 48 : 16,
          owner, "tile size");
    return c;
}

int NavMeshBuildConfig::RadiusCells() const {
    // The small subtraction keeps rounding noise from adding a cell: a quotient of 5.00001 gives
    // 5, while 5.2 still gives 6. A zero radius gives 0.
    return static_cast<int>(std::ceil(agentRadius / cellSize - 1e-4f));
}

}  // namespace engine
