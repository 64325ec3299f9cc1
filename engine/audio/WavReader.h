#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/serialization/SerialResult.h"

namespace engine {

// Decoded sound of a RIFF WAVE file.
struct WavData {
    int channels = 0;
    int frequency = 0;  // frames per second
    std::int64_t frames = 0;
    std::vector<float> samples;  // frames x channels, interleaved, [-1, 1] for PCM
};

// The outcome of ReadWav. On failure `error` says what and where (byte
// offset, file), `data.samples` is empty, and `data` keeps what the header
// could still tell: channels and frequency once the format chunk was valid,
// and the whole frames the file actually holds when the data chunk was found
// (0 otherwise), so a caller can fall back to a clip of the right length.
struct WavReadResult {
    WavData data;
    std::optional<SerialError> error;

    [[nodiscard]] bool Ok() const { return !error.has_value(); }
};

// Reads a whole WAV file held in memory. Strict: the RIFF and chunk sizes
// must lie inside the input, exactly one "fmt " and one "data" chunk, format
// PCM with 8 (unsigned) or 16 bits or IEEE float with 32 bits, 1 to 8
// channels, 1 to 384000 frames per second, a block alignment and byte rate
// that agree with the format, a data size of whole frames, finite float
// samples. Other chunks are skipped; bytes after the RIFF chunk are ignored.
// Inputs larger than kMaxWavBytes are refused. `file` is only for messages.
inline constexpr std::size_t kMaxWavBytes = 64u * 1024u * 1024u;
[[nodiscard]] WavReadResult ReadWav(std::span<const std::byte> bytes, std::string_view file);

}  // namespace engine
