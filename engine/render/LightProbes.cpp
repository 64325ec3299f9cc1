/*
 * Gathers the probes of every enabled group in world space, orders the nearest ones and blends
 * their coefficients by distance. Nothing is cached: each query walks all groups again, so its
 * cost grows with the total number of probes.
 */
#include "engine/render/LightProbes.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/LightProbeGroup.h"

namespace engine {

namespace {

// Points into a group's own probe list, so it is valid only while that list stays unchanged; here
// it lives for a single query.
struct Candidate {
    float distance;
    const LightProbe* probe;
};

}  // namespace

std::size_t LightProbes::Count() {
    std::size_t n = 0;
    LightProbeGroup::ForEachInstance(
        [&](const LightProbeGroup& g) { n += g.IsActiveAndEnabled() ? g.Probes().size() : 0; });
    return n;
}

bool LightProbes::GetInterpolatedProbe(const Vector3& position, SphericalHarmonicsL2& out) {
    // Cleared first because the blend below adds into it, and because the early return must leave
    // zeros.
    out.Clear();
    std::vector<Candidate> candidates;
    LightProbeGroup::ForEachInstance([&](const LightProbeGroup& g) {
        if (!g.IsActiveAndEnabled()) {
            return;
        }
        const Transform& t = g.GetTransform();
        for (const LightProbe& p : g.Probes()) {
            candidates.push_back({Vector3::Distance(t.TransformPoint(p.position), position), &p});
        }
    });
    if (candidates.empty()) {
        return false;
    }
    // With 20 probes, 8 are kept and 9 are sorted, the ninth giving the reach; with 5, all are
    // kept and there is no reach.
    const std::size_t kept = std::min(candidates.size(), kNeighbours);
    // The kept nearest probes first, then the next nearest at [kept].
    const std::size_t partial = std::min(candidates.size(), kNeighbours + 1);
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(partial),
                      candidates.end(), [](const Candidate& a, const Candidate& b) {
                          return a.distance < b.distance;
                      });
    constexpr float kAtProbe = 1e-6f;
    // Returning here also keeps the weights below from dividing by a distance of zero.
    if (candidates.front().distance < kAtProbe) {
        out.values = candidates.front().probe->coefficients;
        return true;
    }
    const bool bounded = candidates.size() > kept;
    const float reach = bounded ? candidates[kept].distance : 0.0f;
    float total = 0.0f;
    for (std::size_t i = 0; i < kept; ++i) {
        const float d = candidates[i].distance;
        // With a reach of 4, probes at 1 and 2 get 0.75 and 0.25, squared to 0.5625 and 0.0625,
        // which normalise to 0.9 and 0.1. The weight falls to zero at the reach, so a probe joins
        // or leaves the kept set without a jump.
        const float w = bounded ? (reach - d) / (reach * d) : 1.0f / d;
        const float weight = w * w;
        if (weight <= 0.0f) {
            continue;
        }
        SphericalHarmonicsL2 sh;
        sh.values = candidates[i].probe->coefficients;
        out += sh * weight;
        total += weight;
    }
    if (total <= 0.0f) {
        // Every kept probe is as far as the next one: no probe stands out.
        for (std::size_t i = 0; i < kept; ++i) {
            SphericalHarmonicsL2 sh;
            sh.values = candidates[i].probe->coefficients;
            out += sh;
        }
        // A plain average; kept is at least 1 here because an empty list has already returned.
        out *= 1.0f / static_cast<float>(kept);
        return true;
    }
    out *= 1.0f / total;
    return true;
}

}  // namespace engine
