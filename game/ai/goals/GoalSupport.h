#pragma once

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/math/Vector3.h"

namespace Ostrel::AI::Goals {

// Distance on the horizontal plane (x and z only), metres.
inline float HorizontalDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return engine::Vector3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z});
}

// "(x, y, z)" for the goals' debug lines.
inline std::string ToText(const engine::Vector3& v) {
    // Appended piece by piece: GCC 12's optimiser warns falsely on prefixing
    // a temporary string with a literal here.
    std::string text = "(";
    text += std::to_string(v.x);
    text += ", ";
    text += std::to_string(v.y);
    text += ", ";
    text += std::to_string(v.z);
    text += ")";
    return text;
}

// The scaled time now (seconds); the goals' clock.
inline float Now() {
    return engine::Time::CurrentTime();
}

}  // namespace Ostrel::AI::Goals
