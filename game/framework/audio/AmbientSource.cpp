/*
 * Runs one looping coroutine per source and changes the clip by restarting that loop with another
 * name. Each pass records the player, play count and name of its play, and StopOwnClip reads them
 * to cut only that play. The alert handlers stop the current clip first and then swap the loop;
 * they are subscribed only when the source sits on a character, whose death Update polls for.
 */
#include "game/framework/audio/AmbientSource.h"

#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Random.h"
#include "game/framework/audio/IAudioCharacter.h"
#include "game/framework/audio/SoundConfig.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/core/GlobalEvents.h"

using Ostrel::Events::GlobalEvents;

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AmbientSource>("AmbientSource")
        .Base<engine::Behaviour>()
        .Field("AmbientMinDealy", &AmbientSource::AmbientMinDealy)
        .Field("AmbientMaxDealy", &AmbientSource::AmbientMaxDealy)
        .Field("AmbientName", &AmbientSource::AmbientName);
    return true;
}();

}  // namespace

float AmbientSource::radius() const {
    const std::shared_ptr<SoundConfig> config = SoundConfig::Instance();
    const AudioClipConfig* record = config ? config->GetClip(AmbientName) : nullptr;
    return record != nullptr ? record->Distance : 0.0f;
}

void AmbientSource::Start() {
    if (IAudioCharacter* character = IAudioCharacter::Find(GetGameObject())) {
        // The interface is not itself a component, so a cross-cast gets the component that the Ref
        // can track; Update casts back.
        _Character = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(character));
        if (GlobalEvents* hub = GlobalEvents::Instance()) {
            hub->OnAlertLevelTriggered.Add(this, &AmbientSource::OnAlert);
            hub->OnAlertLevelSwitchedOff.Add(this, &AmbientSource::OnAlertOff);
            hub_ = engine::Ref<GlobalEvents>(hub);
        }
    }
    RunTimer(AmbientName);
}

void AmbientSource::RunTimer(std::string name) {
    StopRoutine(_Routine);
    // The name passes by value so that the coroutine owns it across its waits; a view or reference
    // could dangle.
    _Routine = StartRoutine(Timer(std::move(name)));
}

engine::Routine AmbientSource::Timer(std::string name) {
    for (;;) {
        co_await engine::WaitForSeconds(
            engine::Random::Shared().Range(AmbientMinDealy, AmbientMaxDealy));
        const float length = SoundManager::PlayAmbient(name, GetTransform().Position(), &played_);
        playedCount_ = played_ ? played_->PlayCount() : 0;
        playedName_ = name;
        co_await engine::WaitForSeconds(length);
    }
}

void AmbientSource::StopOwnClip(std::string_view name) {
    SoundPlayer* player = played_.Get();
    // A player can have moved on to another play: if 7 was recorded and it now reports 8, the
    // sound is no longer this source's and is left alone.
    if (player != nullptr && player->PlayCount() == playedCount_ && playedName_ == name) {
        player->InstantStop();
    }
}

void AmbientSource::OnAlert(float) {
    StopOwnClip(AmbientName);
    RunTimer(std::string(kAlertName));
}

void AmbientSource::OnAlertOff(float) {
    StopOwnClip(kAlertName);
    RunTimer(AmbientName);
}

void AmbientSource::Update() {
    const auto* character = dynamic_cast<const IAudioCharacter*>(_Character.Get());
    // Null covers both a source without a character and a character already destroyed; neither
    // ends the source.
    if (character == nullptr || !character->IsDead()) {
        return;
    }
    StopOwnClip(AmbientName);
    StopRoutine(_Routine);
    GetGameObject().GetWorld().Destroy(&GetGameObject());
}

void AmbientSource::OnDestroy() {
    GlobalEvents* hub = hub_.Get();
    // Null when Start never subscribed or the hub has gone first, so there is nothing to remove.
    if (hub == nullptr) {
        return;
    }
    hub->OnAlertLevelTriggered.Remove(this, &AmbientSource::OnAlert);
    hub->OnAlertLevelSwitchedOff.Remove(this, &AmbientSource::OnAlertOff);
}
