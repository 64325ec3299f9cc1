// Feeds arbitrary bytes to the WAV reader. Stops (a crash for libFuzzer) when its contract
// breaks: a failure without a message, with an offset outside the input, naming another
// file or keeping samples; a header fact outside its limits; or an accepted sound whose
// samples are not frames x channels finite values.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/WavReader.h"

namespace {

using namespace engine;

constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// What ReadWav reports of the header, on success and on failure alike: zero or a value in
// range, and no more whole frames than the input's bytes could hold.
void CheckHeaderFacts(const WavData& data, std::size_t size) {
    Check(data.channels == 0 || (data.channels >= 1 && data.channels <= kMaxChannels));
    Check(data.frequency == 0 || (data.frequency >= 1 && data.frequency <= kMaxFrequency));
    Check(data.frames >= 0);
    const auto frames = static_cast<std::uint64_t>(data.frames);
    Check(frames * static_cast<std::uint64_t>(data.channels > 0 ? data.channels : 1) <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    const WavReadResult read = ReadWav(bytes, "fuzz.wav");
    CheckHeaderFacts(read.data, size);
    if (!read.Ok()) {
        Check(!read.error->what.empty() && read.error->file == "fuzz.wav");
        Check(read.error->offset.has_value() && *read.error->offset <= size);
        Check(read.data.samples.empty());
        return 0;
    }
    Check(read.data.channels >= 1 && read.data.frequency >= 1);
    Check(read.data.samples.size() == static_cast<std::size_t>(read.data.frames) *
                                          static_cast<std::size_t>(read.data.channels));
    for (const float sample : read.data.samples) {
        Check(std::isfinite(sample));
    }
    return 0;
}
