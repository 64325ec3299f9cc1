#pragma once

#include <cstddef>

#include "engine/core/math/Vector3.h"
#include "engine/render/SphericalHarmonicsL2.h"

namespace engine {

// Sampling the level's light probes (those of every enabled LightProbeGroup)
// at any point.
//
// Interpolation: Franke-Little (modified Shepard) weights over the
// kNeighbours nearest probes. With d_i the distances of those probes and R
// the distance of the next nearest one, probe i weighs ((R - d_i) / (R d_i))^2
// (plain 1 / d_i^2 when there is no next one), normalised. The result equals a
// probe's own values at that probe, changes continuously with the position
// and is blind to probes beyond the nearest few.
class LightProbes {
public:
    static constexpr std::size_t kNeighbours = 8;

    // Writes the interpolated light at `position` to `out`; false, with `out`
    // all zeros, when the level has no probes.
    [[nodiscard]] static bool GetInterpolatedProbe(const Vector3& position,
                                                   SphericalHarmonicsL2& out);
    // Probes of the enabled groups.
    [[nodiscard]] static std::size_t Count();
};

}  // namespace engine
