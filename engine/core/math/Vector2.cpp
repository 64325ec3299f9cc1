#include "engine/core/math/Vector2.h"

#include <cstdio>

namespace engine {

std::string Vector2::ToString() const {
    // Large enough for two of the widest floats printed with two decimals.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", static_cast<double>(x),
                  static_cast<double>(y));
    return buffer;
}

}  // namespace engine
