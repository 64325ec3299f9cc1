#pragma once

#include <cstdint>

namespace stealth {

// The program's resident memory as the system tells it, in KiB: now and at
// its peak so far. -1 where the system does not say (only Linux's
// /proc/self/status is read).
struct ResidentMemory {
    std::int64_t currentKiB = -1;
    std::int64_t peakKiB = -1;

    [[nodiscard]] static ResidentMemory Read();
};

}  // namespace stealth
