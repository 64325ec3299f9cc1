#pragma once

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/SphericalHarmonicsL2.h"

namespace engine {

// One baked light sample: a place (in the group's local space) and the light
// arriving there as spherical harmonics (red 0..8, green 0..8, blue 0..8).
struct LightProbe {
    Vector3 position;
    std::array<float, SphericalHarmonicsL2::kCount> coefficients{};
};

// An authored set of light probes, placed with the group's transform; the
// level's light comes from every enabled group (see LightProbes).
//
// Authored field: "probes", a list of {"position": [x, y, z],
// "coefficients": [27 numbers]}.
class LightProbeGroup final : public Behaviour, public LiveInstance<LightProbeGroup> {
public:
    [[nodiscard]] const std::vector<LightProbe>& Probes() const { return probes_; }
    void SetProbes(std::vector<LightProbe> probes) { probes_ = std::move(probes); }

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

private:
    static const bool kRegistered;

    std::vector<LightProbe> probes_;
};

}  // namespace engine
