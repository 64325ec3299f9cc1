/*
 * Keeps one process-wide record of the machine's model, its operating system and its screen, which
 * the static methods copy in and out under a single mutex. The record is made on the first call to
 * any of them, and that call also runs the detection from the firmware file and uname. Later reads
 * return the stored values and do not ask the system again, so a value given by a setter stays
 * until the next setter or reset.
 */
#include "engine/platform/Device.h"

#include <sys/utsname.h>

#include <cmath>
#include <fstream>
#include <mutex>

#include "engine/core/Debug.h"

namespace engine {
namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr float kDefaultDpi = 96.0f;

// Cuts the tail first, then skips the head. A text of nothing but spaces is already empty after
// the first loop, so substr(0) returns an empty string.
std::string Trimmed(std::string text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.back())) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start])) {
        ++start;
    }
    return text.substr(start);
}

std::string DetectModel() {
    // Virtual machines and containers often have no firmware table; that is not an error.
    std::ifstream file("/sys/class/dmi/id/product_name");
    std::string name;
    // A missing file, a failed read and a blank name all fall through to the processor
    // architecture from uname.
    if (file && std::getline(file, name)) {
        name = Trimmed(name);
        if (!name.empty()) {
            return name;
        }
    }
    utsname info{};
    if (::uname(&info) == 0) {
        return info.machine;
    }
    return "unknown";
}

std::string DetectOperatingSystem() {
    utsname info{};
    if (::uname(&info) != 0) {
        return "Linux";
    }
    return std::string(info.sysname) + " " + info.release;
}

struct DeviceState {
    std::mutex mutex;
    std::string model = DetectModel();
    std::string system = DetectOperatingSystem();
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    float dpi = kDefaultDpi;
};

// A function-local static is initialised once even when several threads make the first call
// together, so detection needs no lock of its own.
DeviceState& State() {
    static DeviceState state;
    return state;
}

}  // namespace

std::string Device::Model() {
    DeviceState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.model;
}

void Device::SetModel(std::string_view model) {
    DeviceState& state = State();
    const std::lock_guard lock(state.mutex);
    state.model = model;
}

std::string Device::OperatingSystem() {
    DeviceState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.system;
}

void Device::SetOperatingSystem(std::string_view system) {
    DeviceState& state = State();
    const std::lock_guard lock(state.mutex);
    state.system = system;
}

int Device::ScreenWidth() {
    DeviceState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.width;
}

int Device::ScreenHeight() {
    DeviceState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.height;
}

float Device::Dpi() {
    DeviceState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.dpi;
}

void Device::SetScreen(int width, int height, float dpi) {
    const bool goodWidth = width >= 1;
    const bool goodHeight = height >= 1;
    // The finite test rejects NaN and infinity; 0 passes.
    const bool goodDpi = std::isfinite(dpi) && dpi >= 0.0f;
    {
        DeviceState& state = State();
        const std::lock_guard lock(state.mutex);
        state.width = goodWidth ? width : state.width;
        state.height = goodHeight ? height : state.height;
        state.dpi = goodDpi ? dpi : state.dpi;
    }
    // Logged after the block above has released the mutex. It is not recursive, so a log sink that
    // called ScreenWidth() under it would deadlock.
    if (!goodWidth || !goodHeight || !goodDpi) {
        Debug::LogWarningFormat(
            "Device screen {0} x {1} at {2} dpi: the invalid values are ignored", width, height,
            dpi);
    }
}

void Device::ResetForTests() {
    DeviceState& state = State();
    const std::lock_guard lock(state.mutex);
    state.model = DetectModel();
    state.system = DetectOperatingSystem();
    state.width = kDefaultWidth;
    state.height = kDefaultHeight;
    state.dpi = kDefaultDpi;
}

}  // namespace engine
