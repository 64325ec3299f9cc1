/*
 * Plays one record at a time on an audio source and fades its volume. Play2DSound and Play3DSound
 * cancel older routines, set up the source, let PrepareClip choose clip and pitch, then start
 * Play, which begins the fade-in and the source. Stop and Pause(true) run the same Fade routine
 * downwards, ending in a stop or a pause. isLocked covers the gap before the source starts, and
 * _ClipChanged tells Pause(false) whether to start a new clip or resume the old one.
 */
#include "game/framework/audio/SoundPlayer.h"

#include <algorithm>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Random.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SoundPlayer>("SoundPlayer").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

SoundPlayer& SoundPlayer::Instantiate(engine::Transform* parent) {
    engine::World& world = engine::World::Current();
    engine::Scene* scene =
        parent != nullptr ? parent->GetGameObject().GetScene() : &world.PersistentScene();
    engine::GameObject& object =
        world.CreateGameObject("SoundPlayer" + std::to_string(counter), scene);
    ++counter;
    if (parent != nullptr) {
        object.GetTransform().SetParent(parent, false);
    }
    // Added before the player, so that Awake finds this source and does not add a second one.
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    return object.AddComponent<SoundPlayer>();
}

void SoundPlayer::Awake() {
    source_ = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    // Covers a player that was put on an object without a source, not through Instantiate.
    if (!source_) {
        source_ =
            engine::Ref<engine::AudioSource>(GetGameObject().AddComponent<engine::AudioSource>());
        source_->SetPlayOnAwake(false);
    }
}

void SoundPlayer::OnDestroy() {
    destroyed = true;
}

bool SoundPlayer::isPlaying() const {
    const engine::AudioSource* source = AudioSource();
    return source != nullptr && source->IsPlaying();
}

bool SoundPlayer::isAvailable() const {
    return IsActiveAndEnabled() && !destroyed && !isLocked && !isPlaying();
}

void SoundPlayer::CancelRoutines() {
    StopAllRoutines();
    _StopRoutine = {};
    volumeFade_ = {};
}

void SoundPlayer::Play3DSound(const AudioClipConfig& record, const engine::Vector3& position) {
    // A fade-out left running would end in InstantStop and cut off the new sound.
    CancelRoutines();
    engine::AudioSource* source = AudioSource();
    if (source == nullptr) {
        return;
    }
    source->SetSpatialBlend(1);
    source->SetRolloffMode(engine::AudioRolloffMode::Linear);
    source->SetMinDistance(0);
    source->SetMaxDistance(record.Distance);
    GetTransform().SetPosition(position);
    source->SetSpread(record.Spread);
    source->SetSpatialize(false);
    source->SetDopplerLevel(record.DopplerLevel);
    PrepareClip(record);
    StartRoutine(Play());
}

void SoundPlayer::Play2DSound(const AudioClipConfig& record) {
    CancelRoutines();
    engine::AudioSource* source = AudioSource();
    if (source == nullptr) {
        return;
    }
    source->SetSpatialBlend(0);
    PrepareClip(record);
    StartRoutine(Play());
}

void SoundPlayer::PrepareClip(const AudioClipConfig& record) {
    engine::AudioSource* source = AudioSource();
    if (source == nullptr) {
        return;
    }
    _AudioClipConfig = record;
    ++playCount_;
    source->SetLoop(record.Looped);
    source->SetOutputAudioMixerGroup(record.Mixer);
    if (!record.ClipVariation) {
        source->SetClip(record.AudioClip);
    } else if (record.AudioClips.empty()) {
        engine::Debug::LogWarning("Sound " + record.Name + " varies its clip but lists no clips");
        source->SetClip(nullptr);
    } else {
        const int count = static_cast<int>(record.AudioClips.size());
        // The index relies on the integer Range excluding its upper bound: with 3 clips it must
        // give 0, 1 or 2.
        source->SetClip(record.AudioClips[engine::Random::Shared().Range(0, count)]);
    }
    source->SetPitch(
        engine::Random::Shared().Range(record.PitchVariation.x, record.PitchVariation.y));
    _ClipChanged = true;
}

engine::Routine SoundPlayer::Play() {
    if (!_AudioClipConfig) {
        isLocked = false;
        co_return;
    }
    // Starting during a fade-out would let the InstantStop at its end silence the new play.
    while (_StopRoutine.IsRunning()) {
        co_await engine::NextFrame{};
    }
    volumeFade_ = StartRoutine(Fade(true, false, -1));
    // No suspension lies between the unlock and the source's start, so the pool does not get to
    // see an unlocked player that is still idle.
    isLocked = false;
    if (engine::AudioSource* source = AudioSource()) {
        source->Play();
        _ClipChanged = false;
    }
}

engine::Routine SoundPlayer::Fade(bool up, bool pause, float time) {
    engine::AudioSource* source = AudioSource();
    if (source == nullptr || !source->Clip()) {
        co_return;
    }
    const float volume = _AudioClipConfig ? _AudioClipConfig->Volume : source->Volume();
    const float initial = up ? 0.0f : volume;
    const float target = up ? volume : 0.0f;
    if (source->Clip()->Length() > kFadeMinLength) {
        // For a record volume of 0.8 and the clock at 4, a fade-in sets 0.8 - 0.8 x 0.8 = 0.16 and
        // a fade-out 0.64. A time above ThemeFadeTime first holds the initial volume: Stop(8)
        // holds it for 0.75 s, until the clock falls to 5. A time of 0 skips the loop.
        for (float clock = time < 0 ? ThemeFadeTime : time; clock > 0;) {
            source->SetVolume(target +
                              (initial - target) * std::clamp(clock / ThemeFadeTime, 0.0f, 1.0f));
            clock -= 4 * engine::Time::UnscaledDeltaTime();
            co_await engine::NextFrame{};
            // Fetched again after each wait, since the source may have been removed in the
            // meantime.
            source = AudioSource();
            if (source == nullptr) {
                co_return;
            }
        }
    }
    // Short clips come here without waiting a frame. After a loop this closes the last gap, as the
    // clock leaves at or below 0 before that value is written.
    source->SetVolume(target);
    if (!up) {
        if (pause) {
            source->Pause();
        } else {
            InstantStop();
        }
    }
}

void SoundPlayer::Pause(bool toggle) {
    engine::AudioSource* source = AudioSource();
    if (source == nullptr) {
        return;
    }
    StopRoutine(volumeFade_);
    if (toggle) {
        volumeFade_ = StartRoutine(Fade(false, true, -1));
        return;
    }
    volumeFade_ = StartRoutine(Fade(true, false, -1));
    if (_ClipChanged) {
        _ClipChanged = false;
        source->Play();
    } else {
        source->UnPause();
    }
}

void SoundPlayer::Stop(float time) {
    _StopRoutine = StartRoutine(Fade(false, false, time));
}

void SoundPlayer::InstantStop() {
    if (engine::AudioSource* source = AudioSource()) {
        source->Stop();
    }
    isLocked = false;
}

void SoundPlayer::ResetPlayer() {
    // Cancelled first, so that no waiting Play can start the source again after the reset. The
    // record and the play count are kept.
    CancelRoutines();
    if (engine::AudioSource* source = AudioSource(); source != nullptr && source->Clip()) {
        source->Stop();
    }
    isLocked = false;
    _ClipChanged = false;
}
