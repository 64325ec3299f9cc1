/*
 * Turns WAV files and short JSON descriptions into clips. Each loader reads a whole file, checks
 * it and hands the result to one of the two factories, which alone decide the final length and
 * frame count. A load that fails still returns a clip, usually of length 0, after logging an
 * error, so callers get a usable object instead of null. A rejected sample format takes the same
 * way out, from CreateFromSamples into CreateLengthOnly.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Debug.h"
#include "engine/serialization/AtomicFile.h"

namespace engine {

namespace {

// Length-only descriptions are a few lines; anything bigger is not one.
constexpr std::size_t kMaxDescriptionBytes = 64u * 1024u;

// Takes what follows the last slash and keeps the extension: "sfx/door.wav" becomes "door.wav",
// and a path without a slash is returned whole.
std::string ClipNameOf(std::string_view resourcePath) {
    const auto slash = resourcePath.find_last_of('/');
    return std::string(slash == std::string_view::npos ? resourcePath
                                                       : resourcePath.substr(slash + 1));
}

std::shared_ptr<Asset> LoadWav(const std::filesystem::path& file, std::string_view path) {
    const std::string name = ClipNameOf(path);
    const auto bytes = ReadFileBytes(file, kMaxWavBytes);
    if (!bytes.Ok()) {
        Debug::LogErrorFormat("Audio clip '{0}': {1}", path, bytes.Error().Message());
        return AudioClip::CreateLengthOnly(name, 0);
    }
    WavReadResult wav = ReadWav(bytes.Value(), file.string());
    if (!wav.Ok()) {
        Debug::LogErrorFormat("Audio clip '{0}' is not a readable WAV file: {1}", path,
                              wav.error->Message());
        const WavData& d = wav.data;
        // The division is done in double and guarded, since a damaged header may leave the
        // frequency at 0. With 22050 frames at 44100 Hz this gives 0.5 s.
        const float length =
            d.frequency > 0 ? static_cast<float>(static_cast<double>(d.frames) / d.frequency) : 0;
        // Capping the length here keeps CreateLengthOnly from logging a second message about the
        // same file. Its own clamps still bound the channels and frequency from above.
        return AudioClip::CreateLengthOnly(name, std::min(length, AudioClip::kMaxLength),
                                           std::max(d.channels, 1),
                                           d.frequency > 0 ? d.frequency : 44100);
    }
    return AudioClip::CreateFromSamples(name, wav.data.channels, wav.data.frequency,
                                        std::move(wav.data.samples));
}

// Reads an integer member in [low, high]; false (and an error) otherwise.
bool ReadInt(const nlohmann::json& doc, const char* key, int low, int high, int& value,
             std::string_view path) {
    // A missing key counts as success and leaves `value` alone, so the caller's default stands.
    if (!doc.contains(key)) {
        return true;
    }
    const nlohmann::json& v = doc[key];
    // The range is tested on the 64-bit value, before narrowing to int, so 5000000000 is refused
    // instead of being cut down to something that might pass. A number written as 2.0 is not an
    // integer to the parser and is refused too.
    if (!v.is_number_integer() || v.get<std::int64_t>() < low || v.get<std::int64_t>() > high) {
        Debug::LogErrorFormat("Audio clip '{0}': \"{1}\" must be a whole number from {2} to {3}",
                              path, key, low, high);
        return false;
    }
    value = v.get<int>();
    return true;
}

std::shared_ptr<Asset> LoadDescription(const std::filesystem::path& file, std::string_view path) {
    const std::string name = ClipNameOf(path);
    const auto bytes = ReadFileBytes(file, kMaxDescriptionBytes);
    if (!bytes.Ok()) {
        Debug::LogErrorFormat("Audio clip '{0}': {1}", path, bytes.Error().Message());
        return AudioClip::CreateLengthOnly(name, 0);
    }
    const auto& raw = bytes.Value();
    // With exceptions turned off, malformed text yields a discarded value. That is not an object,
    // so the next check reports it along with well-formed JSON of the wrong shape.
    const nlohmann::json doc = nlohmann::json::parse(
        std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()), nullptr, false);
    if (!doc.is_object() || !doc.contains("length") || !doc["length"].is_number()) {
        Debug::LogErrorFormat(
            "Audio clip '{0}': {1} must be a JSON object with a number \"length\" in seconds", path,
            file.string());
        return AudioClip::CreateLengthOnly(name, 0);
    }
    const double length = doc["length"].get<double>();
    // Tested here because CreateLengthOnly would clamp: a described length of 90000 is an error
    // and gives length 0, not 86400.
    if (!(length >= 0 && length <= AudioClip::kMaxLength)) {
        Debug::LogErrorFormat("Audio clip '{0}': \"length\" must be from 0 to {1} seconds", path,
                              AudioClip::kMaxLength);
        return AudioClip::CreateLengthOnly(name, 0);
    }
    int channels = 1;
    int frequency = 44100;
    if (!ReadInt(doc, "channels", 1, AudioClip::kMaxChannels, channels, path) ||
        !ReadInt(doc, "frequency", 1, AudioClip::kMaxFrequency, frequency, path)) {
        return AudioClip::CreateLengthOnly(name, 0);
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "length" && key != "channels" && key != "frequency") {
            Debug::LogWarningFormat("Audio clip '{0}': unknown key \"{1}\" is ignored", path, key);
        }
    }
    return AudioClip::CreateLengthOnly(name, static_cast<float>(length), channels, frequency);
}

// Initializing this constant is what registers both loaders. The factories mention it only to mark
// it as used.
const bool kLoadersRegistered = [] {
    Resources::RegisterLoader(".wav", &LoadWav);
    Resources::RegisterLoader(".clip.json", &LoadDescription);
    return true;
}();

}  // namespace

// Stores its arguments unchecked; the factories establish the ranges first. It has to be public
// for make_shared, while the private Key keeps other code from naming the type it needs.
AudioClip::AudioClip(Key, float length, int channels, int frequency, std::int64_t frames,
                     std::vector<float> samples)
    : length_(length),
      channels_(channels),
      frequency_(frequency),
      frames_(frames),
      samples_(std::move(samples)) {}

// Out of line: the clip's type information lives here, so every program that
// loads clips also links the loader registration above.
AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::CreateFromSamples(std::string name, int channels,
                                                        int frequency, std::vector<float> samples) {
    (void)kLoadersRegistered;
    // Must come before the frame count below, which divides by `channels`.
    if (channels < 1 || channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency) {
        Debug::LogErrorFormat(
            "Audio clip '{0}': {1} channels at {2} Hz is not a valid format; the clip is empty",
            name, channels, frequency);
        return CreateLengthOnly(std::move(name), 0, std::clamp(channels, 1, kMaxChannels),
                                std::clamp(frequency, 1, kMaxFrequency));
    }
    // Integer division drops the partial frame: 7 values in 2 channels make 3 frames, and the
    // resize then leaves 6 values. This keeps the sample count an exact multiple of the channel
    // count.
    const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / channels;
    samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    const float length = static_cast<float>(static_cast<double>(frames) / frequency);
    auto clip =
        std::make_shared<AudioClip>(Key{}, length, channels, frequency, frames, std::move(samples));
    clip->SetName(std::move(name));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateLengthOnly(std::string name, float lengthSeconds,
                                                       int channels, int frequency) {
    (void)kLoadersRegistered;
    // Written as a negated range so that NaN, which fails every comparison, also enters this
    // branch.
    if (!(lengthSeconds >= 0 && lengthSeconds <= kMaxLength)) {
        Debug::LogWarningFormat("Audio clip '{0}': a length of {1} s is outside 0 to {2} s", name,
                                lengthSeconds, kMaxLength);
        // NaN needs its own case because clamp would not bring it into range. So -2 becomes 0,
        // 100000 becomes 86400 and NaN becomes 0.
        lengthSeconds = std::isnan(lengthSeconds) ? 0 : std::clamp(lengthSeconds, 0.0f, kMaxLength);
    }
    channels = std::clamp(channels, 1, kMaxChannels);
    frequency = std::clamp(frequency, 1, kMaxFrequency);
    // Rounded to the nearest frame, so 0.5 s at 44100 Hz is 22050. The longest clip at the highest
    // frequency has 33177600000 frames, which is why the count is 64 bits wide.
    const auto frames = static_cast<std::int64_t>(std::llround(double{lengthSeconds} * frequency));
    auto clip = std::make_shared<AudioClip>(Key{}, lengthSeconds, channels, frequency, frames,
                                            std::vector<float>{});
    clip->SetName(std::move(name));
    return clip;
}

}  // namespace engine
