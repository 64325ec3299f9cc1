/*
 * Plays the game's voices through an SDL audio device. Opening starts SDL's audio subsystem, opens
 * the device with this object as callback data, and unpauses it; from then on SDL asks for samples
 * by calling back. The voice calls only change the mixer's state, and what they change is heard
 * from the next mix on.
 */
#include "apps/stealth/window/SdlAudioDevice.h"

#include <SDL.h>

#include <span>

#include "engine/core/Debug.h"

namespace stealth {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    // Owned from the start, so an early return runs the destructor, which undoes just the steps
    // that the members record as done.
    std::unique_ptr<SdlAudioDevice> self(new SdlAudioDevice());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::LogWarningFormat("No sound: the audio system does not start ({0})",
                                        SDL_GetError());
        return nullptr;
    }
    self->audioStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    // Counted in stereo frames: 1024 at 48000 a second is about 21 ms of sound per callback.
    wanted.samples = 1024;
    wanted.callback = &SdlAudioDevice::Fill;
    // A raw pointer to the heap object, which stays valid when the unique_ptr is moved to the
    // caller.
    wanted.userdata = self.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device takes.
    self->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (self->device_ == 0) {
        engine::Debug::LogWarningFormat("No sound: no audio device opens ({0})", SDL_GetError());
        return nullptr;
    }
    // SDL opens devices paused; no callback runs before this call, so the object is complete by
    // then.
    SDL_PauseAudioDevice(self->device_, 0);
    return self;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        // Closing waits for a running callback, so the mixer outlives it.
        SDL_CloseAudioDevice(device_);
    }
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// SDL gives the length in bytes: 1024 stereo frames are 8192 bytes, or 2048 floats. The lock is
// held for the whole mix, so a voice call can wait that long, and slow work under the same lock
// elsewhere would delay the sound.
void SdlAudioDevice::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto& device = *static_cast<SdlAudioDevice*>(self);
    const std::span<float> out(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(bytes) / sizeof(float));
    const std::lock_guard lock(device.mutex_);
    device.mixer_.Mix(out);
}

void SdlAudioDevice::SetListener(const engine::AudioListenerParameters& listener) {
    const std::lock_guard lock(mutex_);
    mixer_.SetListener(listener);
}

void SdlAudioDevice::StartVoice(std::uint64_t voice, const std::shared_ptr<engine::AudioClip>& clip,
                                double startTime, bool loop) {
    const std::lock_guard lock(mutex_);
    mixer_.Start(voice, clip, startTime, loop);
}

void SdlAudioDevice::SetVoicePaused(std::uint64_t voice, bool paused) {
    const std::lock_guard lock(mutex_);
    mixer_.SetPaused(voice, paused);
}

void SdlAudioDevice::SetVoiceParameters(std::uint64_t voice,
                                        const engine::AudioVoiceParameters& p) {
    const std::lock_guard lock(mutex_);
    mixer_.SetParameters(voice, p);
}

void SdlAudioDevice::StopVoice(std::uint64_t voice) {
    const std::lock_guard lock(mutex_);
    mixer_.Stop(voice);
}

}  // namespace stealth
