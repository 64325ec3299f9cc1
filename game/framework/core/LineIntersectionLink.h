#pragma once

// The world layer's line-intersection test as the framework sees it. The
// world layer is built on top of the framework, so it registers its test
// when the program starts; without it the framework gets no answer.

#include <optional>

#include "engine/core/math/Vector3.h"

class LineIntersectionLink {
public:
    LineIntersectionLink() = delete;

    // Whether the segments from ps1 to pe1 and from ps2 to pe2 cross, in the
    // world layer's sense (on the x-z plane).
    using Test = bool (*)(const engine::Vector3& ps1, const engine::Vector3& pe1,
                          const engine::Vector3& ps2, const engine::Vector3& pe2);

    // Installs the test; null removes it.
    static void Register(Test test) { test_ = test; }
    [[nodiscard]] static Test Registered() { return test_; }

    // The registered test's answer, or none when no test is registered.
    [[nodiscard]] static std::optional<bool> IsLineIntersection(const engine::Vector3& ps1,
                                                                const engine::Vector3& pe1,
                                                                const engine::Vector3& ps2,
                                                                const engine::Vector3& pe2) {
        if (test_ == nullptr) {
            return std::nullopt;
        }
        return test_(ps1, pe1, ps2, pe2);
    }

private:
    static inline Test test_ = nullptr;
};
