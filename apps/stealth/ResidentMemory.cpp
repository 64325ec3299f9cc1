/*
 * Scans the kernel's status text for this process and keeps two of its figures; if the file cannot
 * be opened, the loop never runs and both stay -1.
 */
#include "apps/stealth/ResidentMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace stealth {

ResidentMemory ResidentMemory::Read() {
    ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        const bool current = line.rfind("VmRSS:", 0) == 0;
        const bool peak = line.rfind("VmHWM:", 0) == 0;
        if (!current && !peak) {
            continue;
        }
        std::istringstream fields(line.substr(line.find(':') + 1));
        std::int64_t kib = -1;
        // A matching line without a readable number is passed over.
        if (!(fields >> kib)) {
            continue;
        }
        (current ? memory.currentKiB : memory.peakKiB) = kib;
    }
    return memory;
}

}  // namespace stealth
