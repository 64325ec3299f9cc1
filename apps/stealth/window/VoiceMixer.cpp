/*
 * Keeps a table of playing voices by id and adds them together block by block. Start creates a
 * voice, but it stays silent and does not advance until SetParameters has given it gains; Mix then
 * moves it along its clip. Pan is worked out in SetParameters from the listener stored at that
 * moment, so SetListener should come first, and a moved listener is heard only after the next
 * SetParameters. A voice that reaches its end stays in the table until Stop removes it or Start
 * replaces it.
 */
#include "apps/stealth/window/VoiceMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/math/Quaternion.h"

namespace stealth {

void VoiceMixer::SetListener(const engine::AudioListenerParameters& listener) {
    listener_ = listener;
}

void VoiceMixer::Start(std::uint64_t id, const std::shared_ptr<engine::AudioClip>& clip,
                       double startTime, bool loop) {
    // MixVoice takes remainders by the clip's length, so a clip without frames must not get in. A
    // rejected clip leaves an existing voice with this id untouched.
    if (!clip || !clip->HasSampleData() || clip->Samples() <= 0) {
        return;
    }
    Voice voice;
    voice.clip = clip;
    voice.loop = loop;
    // Seconds become a fractional frame: 0.5 s at 44100 Hz is frame 22050.
    voice.frame = std::clamp(startTime, 0.0, static_cast<double>(clip->Length())) *
                  static_cast<double>(clip->Frequency());
    // Starting an id already in use replaces the voice, which then waits for parameters again.
    voices_[id] = std::move(voice);
}

void VoiceMixer::SetPaused(std::uint64_t id, bool paused) {
    if (auto it = voices_.find(id); it != voices_.end()) {
        it->second.paused = paused;
    }
}

std::pair<float, float> VoiceMixer::PanGains(const engine::AudioVoiceParameters& p,
                                             const engine::AudioListenerParameters& listener) {
    float pan = 0;
    const engine::Vector3 offset = p.position - listener.position;
    // A sound practically at the listener has no usable direction, so it stays centred.
    if (p.spatialBlend > 0 && offset.SqrMagnitude() > 1e-8f) {
        // The listener's right in its own space is +x.
        const engine::Vector3 local =
            engine::Quaternion::Inverse(listener.rotation) * offset.Normalized();
        // Spread narrows the pan. A sound directly to the right with full blend gives gains 0 and
        // 1 at spread 0, but 0.5 and 1 at spread 180.
        const float width = 1.0f - std::clamp(p.spread, 0.0f, 360.0f) / 360.0f;
        pan = std::clamp(local.x, -1.0f, 1.0f) * std::clamp(p.spatialBlend, 0.0f, 1.0f) * width;
    }
    return {std::clamp(1.0f - pan, 0.0f, 1.0f), std::clamp(1.0f + pan, 0.0f, 1.0f)};
}

void VoiceMixer::SetParameters(std::uint64_t id, const engine::AudioVoiceParameters& p) {
    auto it = voices_.find(id);
    if (it == voices_.end()) {
        return;
    }
    Voice& voice = it->second;
    const auto [left, right] = PanGains(p, listener_);
    // NaN would pass through max and clamp unchanged and spoil the mix or the playing position, so
    // values that are not finite are replaced first.
    const float volume = std::isfinite(p.volume) ? std::max(p.volume, 0.0f) : 0.0f;
    voice.targetLeft = left * volume;
    voice.targetRight = right * volume;
    voice.pitch = std::isfinite(p.pitch) ? std::clamp(p.pitch, 0.0f, 3.0f) : 1.0f;
    // The first gains apply at once; otherwise each sound would fade in from zero over its first
    // block.
    if (!voice.heard) {
        voice.left = voice.targetLeft;
        voice.right = voice.targetRight;
        voice.heard = true;
    }
}

void VoiceMixer::Stop(std::uint64_t id) {
    voices_.erase(id);
}

double VoiceMixer::PositionOf(std::uint64_t id) const {
    const auto it = voices_.find(id);
    if (it == voices_.end()) {
        return -1;
    }
    return it->second.frame / static_cast<double>(it->second.clip->Frequency());
}

void VoiceMixer::MixVoice(Voice& voice, std::span<float> out) const {
    const engine::AudioClip& clip = *voice.clip;
    const std::span<const float> samples = clip.SampleData();
    const int channels = clip.Channels();
    const auto frames = static_cast<double>(clip.Samples());
    // Clip frames per output frame: a 22050 Hz clip at pitch 1.5 on a 44100 Hz output advances
    // 0.75. At pitch 0 the voice holds its position.
    const double step =
        static_cast<double>(voice.pitch) * clip.Frequency() / static_cast<double>(outputRate_);
    const std::size_t count = out.size() / 2;
    const float startLeft = voice.left;
    const float startRight = voice.right;
    const auto sampleAt = [&](std::int64_t frame, int channel) {
        // Interpolation also reads the frame after the current one. Past the end, a loop wraps to
        // its first frame, while a single play fades towards 0.
        if (voice.loop) {
            frame %= clip.Samples();
        } else if (frame >= clip.Samples()) {
            return 0.0f;
        }
        return samples[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels) +
                       static_cast<std::size_t>(std::min(channel, channels - 1))];
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (!voice.loop && voice.frame >= frames) {
            voice.ended = true;
            break;
        }
        // Position 10.25 blends 75% of frame 10 with 25% of frame 11.
        const auto whole = static_cast<std::int64_t>(voice.frame);
        const auto t = static_cast<float>(voice.frame - static_cast<double>(whole));
        const float l = sampleAt(whole, 0) + (sampleAt(whole + 1, 0) - sampleAt(whole, 0)) * t;
        const float r = sampleAt(whole, 1) + (sampleAt(whole + 1, 1) - sampleAt(whole, 1)) * t;
        // Reaches exactly 1 on the block's last frame, so the gains stored after the loop continue
        // without a jump.
        const float glide = static_cast<float>(i + 1) / static_cast<float>(count);
        out[i * 2] += l * (startLeft + (voice.targetLeft - startLeft) * glide);
        out[i * 2 + 1] += r * (startRight + (voice.targetRight - startRight) * glide);
        voice.frame += step;
        if (voice.loop && voice.frame >= frames) {
            // A remainder, not a single subtraction, because one step can be longer than a very
            // short clip.
            voice.frame = std::fmod(voice.frame, frames);
        }
    }
    voice.left = voice.targetLeft;
    voice.right = voice.targetRight;
}

void VoiceMixer::Mix(std::span<float> out) {
    // Cleared first because voices add to the buffer, and so that the early return leaves silence.
    std::fill(out.begin(), out.end(), 0.0f);
    if (!listener_.present || listener_.paused) {
        return;
    }
    for (auto& [id, voice] : voices_) {
        if (!voice.paused && !voice.ended && voice.heard) {
            MixVoice(voice, out);
        }
    }
    // Clamped once after summing; limiting each voice separately would not bound the total.
    for (float& value : out) {
        value = std::clamp(value, -1.0f, 1.0f);
    }
}

}  // namespace stealth
