/*
 * Keeps the play state of one sound source: a main clip and a list of overlapping one-shots. Play,
 * Stop and SetTime only change state; AdvancePlayback moves it on in time, and CollectVoices
 * reports what should be heard. Each start, and each seek while playing, takes a fresh voice id,
 * by which a new sound is told from a running one. paused_ holds the clip, its delay and the
 * one-shots together.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Ids begin at 1, which leaves 0 for a stopped clip (StopClip). One counter serves every source,
// so two sources do not share an id; it has no lock.
std::uint64_t NextVoiceId() {
    static std::uint64_t next = 0;
    return ++next;
}

double ClipLength(const std::shared_ptr<AudioClip>& clip) {
    return clip ? clip->Length() : 0.0;
}

// The range of a float setting: its setter clamps to it, and so does Awake
// for authored values.
struct Range {
    float low;
    float high;
    [[nodiscard]] float Clamp(float value) const { return std::clamp(value, low, high); }
};

constexpr Range kVolumeRange{0, 1};
constexpr Range kPitchRange{0, 3};
constexpr Range kSpatialBlendRange{0, 1};
constexpr Range kDistanceRange{0, std::numeric_limits<float>::infinity()};
constexpr Range kSpreadRange{0, 360};
constexpr Range kDopplerLevelRange{0, 5};

}  // namespace

const bool AudioSource::registered_ = [] {
    RegisterEnum<AudioRolloffMode>(
        "AudioRolloffMode",
        {{"Logarithmic", static_cast<std::int64_t>(0)}, {"Linear", static_cast<std::int64_t>(1)}});
    RegisterType<AudioSource>("AudioSource")
        .Base<Behaviour>()
        .Field("clip", &AudioSource::clip_)
        .Field("outputAudioMixerGroup", &AudioSource::outputGroup_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("loop", &AudioSource::loop_)
        .Field("mute", &AudioSource::mute_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .Field("spatialBlend", &AudioSource::spatialBlend_)
        .Field("minDistance", &AudioSource::minDistance_)
        .Field("maxDistance", &AudioSource::maxDistance_)
        .Field("rolloffMode", &AudioSource::rolloffMode_)
        .Field("spread", &AudioSource::spread_)
        .Field("dopplerLevel", &AudioSource::dopplerLevel_)
        .Field("spatialize", &AudioSource::spatialize_);
    return true;
}();

AudioSource::AudioSource() {
    (void)registered_;
}

AudioSource::~AudioSource() = default;

// Setters test this before clamping, as std::clamp cannot bring NaN into a range.
bool AudioSource::Checked(float value, const char* setting) const {
    if (std::isnan(value)) {
        Debug::LogWarningFormat("Audio source on '{0}': {1} cannot be NaN; it stays as it was",
                                Name(), setting);
        return false;
    }
    return true;
}

// Giving the same clip again changes nothing, and playback goes on. A different one stops the main
// clip and rewinds without starting the new one; one-shots play on.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip != clip_) {
        StopClip();
        clip_ = std::move(clip);
    }
}

void AudioSource::SetVolume(float volume) {
    if (Checked(volume, "volume")) {
        volume_ = kVolumeRange.Clamp(volume);
    }
}

void AudioSource::SetPitch(float pitch) {
    if (Checked(pitch, "pitch")) {
        pitch_ = kPitchRange.Clamp(pitch);
    }
}

void AudioSource::SetSpatialBlend(float blend) {
    if (Checked(blend, "spatial blend")) {
        spatialBlend_ = kSpatialBlendRange.Clamp(blend);
    }
}

void AudioSource::SetMinDistance(float metres) {
    if (Checked(metres, "minimum distance")) {
        minDistance_ = kDistanceRange.Clamp(metres);
    }
}

void AudioSource::SetMaxDistance(float metres) {
    if (Checked(metres, "maximum distance")) {
        maxDistance_ = kDistanceRange.Clamp(metres);
    }
}

void AudioSource::SetSpread(float degrees) {
    if (Checked(degrees, "spread")) {
        spread_ = kSpreadRange.Clamp(degrees);
    }
}

void AudioSource::SetDopplerLevel(float level) {
    if (Checked(level, "Doppler level")) {
        dopplerLevel_ = kDopplerLevelRange.Clamp(level);
    }
}

void AudioSource::ClampSettings(bool warn) {
    struct Setting {
        float* value;
        Range range;
        const char* name;
    };
    const Setting settings[] = {
        {&volume_, kVolumeRange, "volume"},
        {&pitch_, kPitchRange, "pitch"},
        {&spatialBlend_, kSpatialBlendRange, "spatialBlend"},
        {&minDistance_, kDistanceRange, "minDistance"},
        {&maxDistance_, kDistanceRange, "maxDistance"},
        {&spread_, kSpreadRange, "spread"},
        {&dopplerLevel_, kDopplerLevelRange, "dopplerLevel"},
    };
    for (const Setting& s : settings) {
        // NaN becomes the low end and, since it compares unequal to everything, is warned about
        // too. An authored pitch of 5 becomes 3, a volume of -1 becomes 0.
        const float v = std::isnan(*s.value) ? s.range.low : s.range.Clamp(*s.value);
        if (v != *s.value && warn) {
            Debug::LogWarningFormat(
                "Audio source on '{0}': {1} {2} is outside {3} to {4}; {5} is used", Name(), s.name,
                *s.value, s.range.low, s.range.high, v);
        }
        *s.value = v;
    }
}

void AudioSource::Awake() {
    // Authored values arrive without the setters' checks.
    ClampSettings(true);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::CanPlay(const char* operation) const {
    if (!IsActiveAndEnabled()) {
        Debug::LogWarningFormat(
            "Audio source on '{0}': {1} needs the source enabled and its object active", Name(),
            operation);
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play") || !clip_) {
        return;
    }
    // A playing or paused clip restarts from 0, but a stopped one keeps a time set beforehand: on
    // a 10 s clip, SetTime(5) then Play begins at 5 s, and a second Play at 0.
    if (playing_ || paused_) {
        time_ = 0;
    }
    time_ = std::min(time_, ClipLength(clip_));
    playing_ = true;
    paused_ = false;
    delay_ = 0;
    voiceId_ = NextVoiceId();
}

// Play clears delay_, so the delay has to be set after it. During the wait playing_ is true, but
// CollectVoices holds the clip back.
void AudioSource::PlayDelayed(float seconds) {
    Play();
    if (playing_ && seconds > 0) {
        delay_ = seconds;
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Debug::LogWarningFormat("Audio source on '{0}': PlayOneShot was given no clip", Name());
        return;
    }
    if (!CanPlay("PlayOneShot")) {
        return;
    }
    // A full list drops its oldest shot, which is at the front because new ones go to the back.
    if (oneShots_.size() >= kMaxOneShots) {
        oneShots_.erase(oneShots_.begin());
    }
    const float scale = std::isnan(volumeScale) ? 1.0f : std::clamp(volumeScale, 0.0f, 1.0f);
    oneShots_.push_back(OneShot{NextVoiceId(), std::move(clip), 0.0, scale});
}

// Leaves paused_ and the one-shots alone, so a change of clip or a clip's natural end does not cut
// them; Stop clears them as well.
void AudioSource::StopClip() {
    playing_ = false;
    delay_ = 0;
    time_ = 0;
    voiceId_ = 0;
}

void AudioSource::Stop() {
    StopClip();
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() {
    paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

bool AudioSource::IsPlaying() const {
    return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::SetTime(float seconds) {
    if (!Checked(seconds, "time")) {
        return;
    }
    time_ = std::clamp(double{seconds}, 0.0, ClipLength(clip_));
    if (playing_) {
        // The backend hears a seek as a new sound from the new place.
        voiceId_ = NextVoiceId();
    }
}

void AudioSource::CollectVoices(std::vector<Voice>& out) const {
    // Paused voices are still reported, with their flag set, so they are held rather than stopped.
    if (playing_ && delay_ <= 0) {
        out.push_back(Voice{voiceId_, clip_, time_, loop_, 1.0f, paused_});
    }
    for (const OneShot& shot : oneShots_) {
        out.push_back(Voice{shot.id, shot.clip, shot.time, false, shot.volumeScale, paused_});
    }
}

void AudioSource::AdvancePlayback(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative time.
    if (paused_ || !(seconds > 0)) {
        return;
    }
    double audio = seconds;
    if (playing_ && delay_ > 0) {
        // The rest of the frame after the delay is played at once: with 0.01 s of delay left, a
        // 0.05 s frame and pitch 2, audio falls to 0.04 and time_ gains 0.08. Pitch does not
        // shorten the delay.
        const double waited = std::min(audio, delay_);
        delay_ -= waited;
        audio -= waited;
    }
    if (playing_ && delay_ <= 0) {
        time_ += audio * pitch_;
        const double length = ClipLength(clip_);
        if (time_ >= length) {
            if (!loop_) {
                StopClip();
            } else {
                // Keeps the overshoot, so a loop does not drift: at 2.1 s in a 2 s clip it goes on
                // from 0.1. A zero length is kept away from fmod, which would give NaN.
                time_ = length > 0 ? std::fmod(time_, length) : 0.0;
            }
        }
    }
    // One-shots began before this frame's delay ran out, so they use the whole time.
    const double step = double{seconds} * pitch_;
    // The lambda runs once per shot, so each moves on by exactly one step before it is tested
    // against its clip's end.
    std::erase_if(oneShots_, [&](OneShot& shot) {
        shot.time += step;
        return shot.time >= shot.clip->Length();
    });
}

}  // namespace engine
