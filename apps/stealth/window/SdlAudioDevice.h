#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "apps/stealth/window/VoiceMixer.h"
#include "engine/audio/AudioBackend.h"

namespace stealth {

// Sound output: an SDL audio device (stereo float at 48 kHz) whose callback
// mixes the playing voices (VoiceMixer). The audio service's calls arrive
// on the main thread and the callback runs on SDL's audio thread; one lock
// keeps them apart. Owns SDL's audio subsystem for its lifetime.
class SdlAudioDevice final : public engine::AudioBackend {
public:
    static constexpr int kRate = 48000;

    // Null after a warning naming SDL's reason when there is no device to
    // play on (the game then runs silent).
    [[nodiscard]] static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void SetListener(const engine::AudioListenerParameters& listener) override;
    void StartVoice(std::uint64_t voice, const std::shared_ptr<engine::AudioClip>& clip,
                    double startTime, bool loop) override;
    void SetVoicePaused(std::uint64_t voice, bool paused) override;
    void SetVoiceParameters(std::uint64_t voice, const engine::AudioVoiceParameters& p) override;
    void StopVoice(std::uint64_t voice) override;

private:
    SdlAudioDevice() = default;
    static void Fill(void* self, std::uint8_t* stream, int bytes);

    std::mutex mutex_;
    VoiceMixer mixer_{kRate};
    std::uint32_t device_ = 0;
    bool audioStarted_ = false;
};

}  // namespace stealth
