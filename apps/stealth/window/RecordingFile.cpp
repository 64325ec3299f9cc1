/*
 * Adds a screen size to an input script's JSON when saving, and reads just that size back from a
 * file. Reading treats the file as untrusted input: its length, JSON form and field shape are
 * checked in turn, and failing one of them yields no size instead of an exception.
 */
#include "apps/stealth/window/RecordingFile.h"

#include <cstdint>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/serialization/AtomicFile.h"

namespace stealth {

namespace {

constexpr int kLargestSide = 16384;
// As the input file reader: a bigger file is no recording of ours.
constexpr std::uintmax_t kLargestFile = 64u * 1024u * 1024u;

// The type test comes first because get throws on a value that is not a number. Reading 64 bits
// keeps 4294967297 from wrapping to 1 and passing; 1920.0 fails because JSON stores it as a float.
bool GoodSide(const nlohmann::json& side) {
    return side.is_number_integer() && side.get<std::int64_t>() >= 1 &&
           side.get<std::int64_t>() <= kLargestSide;
}

}  // namespace

engine::SerialStatus RecordingFile::Save(const engine::InputScript& script,
                                         const std::filesystem::path& file, const Screen& screen) {
    nlohmann::json doc = script.ToJson();
    doc["screen"] = {screen.width, screen.height};
    const std::string text = doc.dump(1);
    return engine::WriteFileAtomically(file, std::as_bytes(std::span(text.data(), text.size())));
}

std::optional<RecordingFile::Screen> RecordingFile::ReadScreen(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Checked before the file is loaded, since the whole text is held in memory.
    if (error || size > kLargestFile) {
        engine::Debug::LogWarningFormat("Input file {0}: not read for its screen size",
                                        file.string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text gives a discarded value, which fails the object test
    // below.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object() || !doc.contains("screen")) {
        return std::nullopt;
    }
    const nlohmann::json& screen = doc["screen"];
    // The length must be tested before the elements, because indexing a const array past its end
    // is undefined.
    if (!screen.is_array() || screen.size() != 2 || !GoodSide(screen[0]) || !GoodSide(screen[1])) {
        engine::Debug::LogWarningFormat(
            "Input file {0}: field 'screen' is not [width, height] in pixels of 1 to {1}; the "
            "replay keeps its own screen",
            file.string(), kLargestSide);
        return std::nullopt;
    }
    return Screen{screen[0].get<int>(), screen[1].get<int>()};
}

}  // namespace stealth
