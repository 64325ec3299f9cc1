#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// A piece of sound: its length, channel count and sample rate, and the
// samples themselves when a file held them. Clips without samples
// ("length-only") time everything as a clip with samples would; the
// windowed host plays only clips with samples.
//
// Loaded through Resources:
//   NAME.wav        RIFF WAVE, PCM 8 or 16 bit or 32-bit float, 1 to 8
//                   channels (WavReader). A malformed file is an error
//                   naming it and gives a length-only clip whose length is
//                   what the file's header could still tell (0 otherwise).
//   NAME.clip.json  a length-only clip: {"length": seconds, "channels": 1,
//                   "frequency": 44100}; channels and frequency optional.
//                   A malformed description is an error naming the file
//                   and gives a clip of length 0.
// Clips are immutable once made and shared between sources.
class AudioClip final : public Asset {
    struct Key {};

public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxFrequency = 384000;
    // Longest length-only clip, in seconds (a day): a bound for authored data.
    static constexpr float kMaxLength = 86400.0f;

    // A clip with samples: `samples` holds whole frames of `channels` values
    // each, interleaved, in [-1, 1]. Channels outside [1, kMaxChannels] or a
    // frequency outside [1, kMaxFrequency] are an error naming the clip, and
    // the clip is length-only with length 0. A trailing partial frame is dropped.
    [[nodiscard]] static std::shared_ptr<AudioClip> CreateFromSamples(std::string name,
                                                                      int channels, int frequency,
                                                                      std::vector<float> samples);
    // A clip without samples. The length is clamped to [0, kMaxLength] (a
    // warning naming the clip when it was outside or not a number); channels
    // and frequency to their ranges.
    [[nodiscard]] static std::shared_ptr<AudioClip> CreateLengthOnly(std::string name,
                                                                     float lengthSeconds,
                                                                     int channels = 1,
                                                                     int frequency = 44100);

    AudioClip(Key, float length, int channels, int frequency, std::int64_t frames,
              std::vector<float> samples);
    ~AudioClip() override;

    // Seconds; never negative.
    [[nodiscard]] float Length() const { return length_; }
    [[nodiscard]] int Channels() const { return channels_; }
    // Sample frames per second.
    [[nodiscard]] int Frequency() const { return frequency_; }
    // Sample frames (one value per channel each), also for length-only clips.
    [[nodiscard]] std::int64_t Samples() const { return frames_; }
    [[nodiscard]] bool HasSampleData() const { return !samples_.empty(); }
    // Interleaved frames; empty for length-only clips.
    [[nodiscard]] std::span<const float> SampleData() const { return samples_; }

private:
    float length_;
    int channels_;
    int frequency_;
    std::int64_t frames_;
    std::vector<float> samples_;
};

}  // namespace engine
