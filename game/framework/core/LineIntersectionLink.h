#pragma once

// The world layer's line-intersection test as the framework sees it (the
// killme debug probe asks it). The world layer is built on top of the
// framework, so it fills the seam.

#include <optional>

#include "engine/core/math/Vector3.h"
#include "game/framework/core/Seam.h"

class LineIntersectionLink {
public:
    LineIntersectionLink() = delete;

    // Whether the segments from ps1 to pe1 and from ps2 to pe2 cross, in the
    // world layer's sense (on the x-z plane). Filled by
    // `MathIntersect::IsLineIntersection` from the static initialiser of
    // game/world/tools/MathIntersect.cpp. Unfilled, there is no answer: the
    // probe warns once and prints nothing.
    static constinit inline Seam<bool(const engine::Vector3& ps1, const engine::Vector3& pe1,
                                      const engine::Vector3& ps2, const engine::Vector3& pe2)>
        Test{"LineIntersectionLink::Test", "no answer; killme probes warn once and print nothing"};

    // The test's answer, or none while the seam is unfilled.
    [[nodiscard]] static std::optional<bool> IsLineIntersection(const engine::Vector3& ps1,
                                                                const engine::Vector3& pe1,
                                                                const engine::Vector3& ps2,
                                                                const engine::Vector3& pe2) {
        if (!Test.Filled()) {
            return std::nullopt;
        }
        return Test.Call(ps1, pe1, ps2, pe2);
    }
};
