#pragma once

// Every seam the framework declares for the subsystems built on top of it,
// in one list, so that the application's start can tell which are unfilled.

#include <vector>

class SeamBase;

class FrameworkSeams {
public:
    FrameworkSeams() = delete;

    // Every seam of the framework, in a fixed order.
    [[nodiscard]] static std::vector<const SeamBase*> All();
    // Logs each unfilled seam at debug level by name and default, then the
    // count (ApplicationManager::Init calls it once at start).
    static void LogUnfilled();
};
