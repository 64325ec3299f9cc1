#pragma once

#include <filesystem>
#include <optional>

#include "engine/input/InputScript.h"
#include "engine/serialization/SerialResult.h"

namespace stealth {

// A recorded input file with the size of the screen it was recorded on, so
// that a headless replay aims the mouse on a screen of the same size (mouse
// positions are pixels of that screen, and the cameras' aspect follows it):
// the input file's format with one more top-level member,
//   "screen": [WIDTH, HEIGHT]   pixels, each 1..16384,
// which readers of plain input files pass over.
class RecordingFile {
public:
    struct Screen {
        int width = 0;
        int height = 0;
    };

    RecordingFile() = delete;

    // Written atomically; the folder must exist.
    [[nodiscard]] static engine::SerialStatus Save(const engine::InputScript& script,
                                                   const std::filesystem::path& file,
                                                   const Screen& screen);
    // The screen a file was recorded on; none for a file without one (a
    // hand-written input file), or one that cannot be read (a warning
    // naming the file, and the field where it is bad).
    [[nodiscard]] static std::optional<Screen> ReadScreen(const std::filesystem::path& file);
};

}  // namespace stealth
