/*
 * Carries a world's audio through a frame. BeginFrame moves mixers and sources on in time; Render
 * later compares the voices the sources report with known_, which mirrors what the backend has
 * been told, and sends the differences plus fresh parameters. Voices are matched by id alone, so a
 * source restarts a sound by taking a new id.
 */
#include "engine/audio/AudioService.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVolume.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

AudioService::~AudioService() {
    StopAllVoices();
}

void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Must run while backend_ is still the old one. Clearing known_ also makes the next Render
    // start the voices that are still playing on the new backend, from their current time.
    StopAllVoices();
    backend_ = std::move(backend);
}

void AudioService::StopAllVoices() {
    if (backend_) {
        for (const auto& [id, known] : known_) {
            backend_->StopVoice(id);
        }
    }
    known_.clear();
}

void AudioService::BeginFrame() {
    const float dt = world_.GetClock().UnscaledDeltaTime();
    AudioMixer::AdvanceAll(dt);
    // Tested after AdvanceAll, so a listener pause holds the sources but not the mixers'
    // transitions.
    if (AudioListener::Pause()) {
        return;
    }
    for (AudioSource* source : AudioSource::Instances()) {
        if (source->IsActiveAndEnabled() && &source->GetGameObject().GetWorld() == &world_) {
            source->AdvancePlayback(dt);
        }
    }
}

void AudioService::Render() {
    if (!backend_) {
        return;
    }
    const float dt = world_.GetClock().UnscaledDeltaTime();
    AudioListenerParameters listener;
    listener.paused = AudioListener::Pause();
    if (AudioListener* active = AudioListener::ActiveIn(world_)) {
        const Transform& t = active->GetTransform();
        listener.present = true;
        listener.position = t.Position();
        listener.rotation = t.Rotation();
        if (dt > 0) {
            listener.velocity = (listener.position - lastListenerPosition_) / dt;
        }
        lastListenerPosition_ = listener.position;
    }
    backend_->SetListener(listener);
    SyncVoices(listener);
}

void AudioService::SyncVoices(const AudioListenerParameters& listener) {
    voices_.clear();
    owners_.clear();
    for (AudioSource* source : AudioSource::Instances()) {
        if (source->IsActiveAndEnabled() && &source->GetGameObject().GetWorld() == &world_) {
            source->CollectVoices(voices_);
            // Fills only the slots CollectVoices has just added, so owners_[i] stays the source of
            // voices_[i].
            owners_.resize(voices_.size(), source);
        }
    }
    // Stops first, so a backend with few channels has them free for the starts.
    for (auto& [id, known] : known_) {
        known.seen = false;
    }
    for (const AudioSource::Voice& voice : voices_) {
        if (auto it = known_.find(voice.id); it != known_.end()) {
            it->second.seen = true;
        }
    }
    // Voices no longer reported, because they ended or their source took a new id, are stopped and
    // forgotten here.
    std::erase_if(known_, [&](const auto& entry) {
        if (!entry.second.seen) {
            backend_->StopVoice(entry.first);
        }
        return !entry.second.seen;
    });
    const float dt = world_.GetClock().UnscaledDeltaTime();
    const AudioSource* current = nullptr;
    float heard = 0;
    Vector3 position;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const AudioSource::Voice& voice = voices_[i];
        const AudioSource& source = *owners_[i];
        // Voices of one source lie next to each other, so position and volume are worked out once
        // per source. Without a listener heard is 0, and the voices keep running silently.
        if (&source != current) {
            current = &source;
            position = source.GetTransform().Position();
            heard = listener.present
                        ? EffectiveVolume(source, listener.position, AudioListener::Volume())
                        : 0.0f;
        }
        SendVoice(voice, source, position, heard, dt);
    }
}

void AudioService::SendVoice(const AudioSource::Voice& voice, const AudioSource& source,
                             const Vector3& position, float heard, float dt) {
    auto [it, started] = known_.try_emplace(voice.id);
    Known& known = it->second;
    // A new entry takes the present position as its last one, so its first velocity is zero rather
    // than a jump from a default position.
    if (started) {
        known.lastPosition = position;
        backend_->StartVoice(voice.id, voice.clip, voice.time, voice.loop);
        if (voice.paused) {
            backend_->SetVoicePaused(voice.id, true);
        }
        known.paused = voice.paused;
    } else if (known.paused != voice.paused) {
        backend_->SetVoicePaused(voice.id, voice.paused);
        known.paused = voice.paused;
    }
    AudioVoiceParameters p;
    p.volume = heard * voice.volumeScale;
    p.pitch = source.Pitch();
    p.position = position;
    // Moving 0.5 m in a frame of 0.02 s gives 25 m/s; a frame with no time gives zero instead of a
    // division by zero.
    p.velocity = dt > 0 ? (position - known.lastPosition) / dt : Vector3::Zero();
    p.spatialBlend = source.SpatialBlend();
    p.spread = source.Spread();
    p.dopplerLevel = source.DopplerLevel();
    p.spatialize = source.Spatialize();
    backend_->SetVoiceParameters(voice.id, p);
    known.lastPosition = position;
}

}  // namespace engine
