/*
 * Plays a footstep sound and emits a matching noise when the detector above this object reports a
 * step. Start subscribes OnStep and remembers the character. A step that concerns this object
 * casts a ray down, reduces the surface's material name to its first word and looks up a clip by
 * group and surface. The noise does not depend on a clip being found.
 */
#include "game/framework/audio/StepSound.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/framework/audio/FootStepDetector.h"
#include "game/framework/audio/IAudioCharacter.h"
#include "game/framework/audio/INoiseEmitter.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/audio/StepsConfig.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<StepSound>("StepSound").Base<engine::Behaviour>();
    return true;
}();

// "Floor" and "Default"; a layer nobody named adds nothing, quietly, as
// steps ask every time.
engine::LayerMask StepLayers() {
    engine::LayerMask mask;
    for (const char* name : {"Floor", "Default"}) {
        if (const int layer = engine::Layers::NameToLayer(name); layer >= 0) {
            mask = mask | engine::LayerMask::FromLayer(layer);
        }
    }
    return mask;
}

}  // namespace

void StepSound::Start() {
    if (auto* detector = GetComponentInParent<FootStepDetector>()) {
        detector->OnStep.Add(this, &StepSound::OnStep);
    }
    if (auto* character = IAudioCharacter::Find(GetGameObject())) {
        // The interface is held through its component, so that the reference can go empty with it;
        // OnStep casts back to the interface.
        _Character = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(character));
    }
}

// Takes the first word: "  Wood Floor" gives "Wood", and "Metal" stays whole. An empty or blank
// name gives kDefaultStep, which also covers a ray that hit nothing.
std::string StepSound::StepName(std::string_view surface) {
    const std::size_t start = surface.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::string(kDefaultStep);
    }
    const std::size_t end = surface.find(' ', start);
    return std::string(surface.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string StepSound::SurfaceBelow() const {
    const engine::Ray ray(GetTransform().Position(), engine::Vector3(0, -1, 0));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, kRayLength, StepLayers())) {
        return {};
    }
    const engine::Collider* collider = hit.GetCollider();
    return collider != nullptr ? collider->MaterialName() : std::string();
}

void StepSound::OnStep(const std::string& leg, const std::string& group) {
    // The object's name must contain the leg's, with matching case: "LeftFoot" answers to "Left".
    // An empty leg matches every name.
    if (GetGameObject().Name().find(leg) == std::string::npos) {
        return;
    }
    const auto* character = dynamic_cast<const IAudioCharacter*>(_Character.Get());
    const std::string stepGroup =
        character != nullptr && character->IsZombie() ? std::string(kZombieGroup) : group;
    const std::string stepName = StepName(SurfaceBelow());

    if (const std::shared_ptr<StepsConfig> config = StepsConfig::instance()) {
        const AudioClipConfig* record = config->GetClip(stepGroup, stepName, true);
        if (record == nullptr) {
            record = config->GetClip(stepGroup, kDefaultStep, false);
        }
        // The record may still be null after the fallback, and then nothing plays. Steps share
        // source id 0, so a repeated clip name moves its key to the newer player.
        SoundManager::Play3DSound(record, GetTransform().Position(), 0, 1);
    }

    INoiseEmitter* noise = INoiseEmitter::Instance();
    if (character == nullptr || noise == nullptr) {
        return;
    }
    StepNoise kind = character->IsRun() ? StepNoise::GuardRun : StepNoise::GuardWalk;
    // The local player's kinds replace the guard ones; other characters, zombies included, keep
    // GuardRun or GuardWalk.
    if (character->IsLocalPlayer()) {
        kind = character->IsRun() ? StepNoise::PlayerRun : StepNoise::PlayerWalk;
    }
    noise->EmitNoise(_Character->GetGameObject(), kind);
}
