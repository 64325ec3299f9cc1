#include "engine/core/math/Vector4.h"

#include <cstdio>

namespace engine {

std::string Vector4::ToString() const {
    // Large enough for four of the widest floats printed with two decimals.
    char buffer[224];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f, %.2f)", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(z), static_cast<double>(w));
    return buffer;
}

}  // namespace engine
