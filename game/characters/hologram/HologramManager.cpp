/*
 * Runs the hologram view by targets: StartHologram and StopHologram flip the on flag and set blend
 * targets, and Update moves the current values towards them and hands them to the shaders. While
 * the view is off, UpdateHighlight sets the hologram targets, so the same blend also shows the
 * dark highlight. Sweep runs beside this as a routine and keeps the materials of the listed
 * HologramTypeChanger objects up to date.
 */
#include "game/characters/hologram/HologramManager.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/math/Mathf.h"
#include "engine/input/Input.h"
#include "engine/render/Shader.h"
#include "game/characters/camera/CameraArm.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/hologram/HologramMapGenerator.h"
#include "game/characters/hologram/HologramTypeChanger.h"
#include "game/characters/hologram/ILightLevel.h"
#include "game/characters/hologram/VisionMapGenerator.h"
#include "game/characters/interaction/HologramView.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<HologramManager>("HologramManager")
        .Base<engine::Behaviour>()
        .Field("HightlightRange", &HologramManager::HightlightRange, engine::kAuthored)
        .Field("LightingThreshold", &HologramManager::LightingThreshold, engine::kAuthored)
        .Field("Locked", &HologramManager::Locked, engine::kAuthored | engine::kSaved)
        .Field("OverrideCameraHeight", &HologramManager::OverrideCameraHeight, engine::kAuthored)
        .Field("MinEnergyPercentage", &HologramManager::MinEnergyPercentage, engine::kAuthored)
        .Field("MaxEnergy", &HologramManager::MaxEnergy, engine::kAuthored)
        .Field("BarrelConsumption", &HologramManager::BarrelConsumption, engine::kAuthored)
        .Field("BarrelRegeneration", &HologramManager::BarrelRegeneration, engine::kAuthored)
        .Field("ContainerRegenerationCoefficient",
               &HologramManager::ContainerRegenerationCoefficient, engine::kAuthored)
        .Field("HologramMap", &HologramManager::HologramMap, engine::kAuthored | engine::kNotStored)
        .Field("VisionMap", &HologramManager::VisionMap, engine::kAuthored | engine::kNotStored);
    return true;
}();

void Enable(engine::Behaviour* generator, bool on) {
    // UpdateOverlay asks every frame, so SetEnabled is called only when the state really changes.
    if (generator != nullptr && generator->Enabled() != on) {
        generator->SetEnabled(on);
    }
}

}  // namespace

void HologramManager::Awake() {
    SingletonBehaviour<HologramManager>::Awake();
    // The default of _Barrel fits only the default MaxEnergy, so the battery is filled again from
    // the authored value.
    _Barrel = MaxEnergy;
}

void HologramManager::Start() {
    engine::World& world = engine::World::Current();
    if (HologramMap.Get() == nullptr) {
        HologramMap =
            engine::Ref<HologramMapGenerator>(world.FindObjectOfType<HologramMapGenerator>());
    }
    if (VisionMap.Get() == nullptr) {
        VisionMap = engine::Ref<VisionMapGenerator>(world.FindObjectOfType<VisionMapGenerator>());
    }
    StartRoutine(Sweep());
}

void HologramManager::OnDestroy() {
    // HologramView holds its flag outside this object, so without this the characters' gates could
    // still read the view as on after the manager is gone.
    SetHologramOn(false);
    SingletonBehaviour<HologramManager>::OnDestroy();
}

void HologramManager::SetHologramOn(bool on) {
    enabled_ = on;
    Ostrel::Character::Interaction::HologramView::SetOn(on);
}

void HologramManager::StartHologram() {
    if (enabled_ || Locked || _Barrel < MinEnergyPercentage * MaxEnergy / 100.0f) {
        return;
    }
    SetHologramOn(true);
    _TargetBaseAlpha = 0.0f;
    _TargetHologramAlpha = 1.0f;
    _TargetHologramRange = 0.0f;
    if (CameraArm* arm = CameraArm::Instance()) {
        arm->SetOverrideHeight(OverrideCameraHeight);
    }
    if (Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer()) {
        player->InteractEnd();
    }
}

void HologramManager::StopHologram() {
    // ReadInput calls this on every frame with a dead player. Without this test each call would
    // set the hologram targets back to hidden before the blend and so suppress the dark highlight.
    if (!enabled_) {
        return;
    }
    SetHologramOn(false);
    _TargetBaseAlpha = 1.0f;
    _TargetHologramAlpha = 0.0f;
    _TargetHologramRange = HiddenRange;
    if (CameraArm* arm = CameraArm::Instance()) {
        arm->ResetOverrideHeight();
    }
}

void HologramManager::Update() {
    const float dt = engine::Time::DeltaTime();
    ReadInput();
    UpdateEnergy(dt);
    UpdateOverlay(dt);
    // The highlight writes the same targets as StartHologram, so it must not run while the view is
    // on. It follows the blend, so its targets take effect on the next frame.
    if (!enabled_) {
        UpdateHighlight();
    }
}

void HologramManager::ReadInput() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    const bool dead = player != nullptr && player->Dead;
    if (engine::Input::GetKeyDown(engine::KeyCode::Q) && !dead) {
        StartHologram();
    }
    // The exact comparison works because UpdateEnergy clamps the drain to 0.0f. The battery
    // empties after this check, so the view stops on the next frame.
    if (engine::Input::GetKeyUp(engine::KeyCode::Q) || _Barrel == 0.0f || dead) {
        StopHologram();
    }
}

void HologramManager::UpdateEnergy(float dt) {
    if (enabled_) {
        _Barrel = std::max(_Barrel - BarrelConsumption * dt, 0.0f);
        return;
    }
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    const bool hidden = player != nullptr && player->Container() != nullptr;
    const float k = hidden ? ContainerRegenerationCoefficient : 1.0f;
    // With the defaults a start needs 25 percent of 10, that is 2.5 units; an empty battery gets
    // there in 2.5 s, or in 0.625 s inside a container.
    _Barrel = std::min(_Barrel + k * BarrelRegeneration * dt, MaxEnergy);
}

void HologramManager::UpdateOverlay(float dt) {
    // A frame of 0.02 s gives t = 0.08; one of 0.5 s gives 2, clamped to 1 so that the values land
    // on their targets instead of passing them.
    const float t = engine::Mathf::Clamp01(BlendRate * dt);
    _CurrentBaseAlpha = engine::Mathf::Lerp(_CurrentBaseAlpha, _TargetBaseAlpha, t);
    _CurrentHologramAlpha = engine::Mathf::Lerp(_CurrentHologramAlpha, _TargetHologramAlpha, t);
    _CurrentHologramRange = engine::Mathf::Lerp(_CurrentHologramRange, _TargetHologramRange, t);
    engine::Shader::SetGlobalFloat("_BaseAlpha", _CurrentBaseAlpha);
    engine::Shader::SetGlobalFloat("_HologramAlpha", _CurrentHologramAlpha);
    engine::Shader::SetGlobalFloat("_HologramRange", _CurrentHologramRange);
    // The dark highlight is the picture within the range around the local
    // player; the view itself is not limited by range. w = 0 says there is no
    // centre to limit the picture around.
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    engine::Shader::SetGlobalVector("_HologramCenter",
                                    player != nullptr && !enabled_
                                        ? engine::Vector4(player->GetTransform().Position(), 1.0f)
                                        : engine::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    // The blend only creeps towards 0, so a small threshold decides when a map is switched off. At
    // 0.02 s a frame, a base alpha falling from 1 drops below 0.05 after 36 frames; during the
    // change both maps can be on together.
    Enable(HologramMap.Get(), _CurrentHologramAlpha > MapVisibleAlpha);
    Enable(VisionMap.Get(), _CurrentBaseAlpha > MapVisibleAlpha);
}

void HologramManager::UpdateHighlight() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    const Ostrel::Character::ILightLevel* sensor =
        player != nullptr ? player->GetGameObject().GetComponent<Ostrel::Character::ILightLevel>()
                          : nullptr;
    if (sensor != nullptr && sensor->MeasuredLight() < LightingThreshold) {
        // Darker places give a stronger picture: with threshold 0.5, a light of 0.3 gives 0.2 /
        // 0.5 + 0.25 = 0.65.
        _TargetHologramAlpha =
            (LightingThreshold - sensor->MeasuredLight()) / LightingThreshold + 0.25f;
        _TargetHologramRange = HightlightRange;
        return;
    }
    _TargetHologramAlpha = 0.0f;
    _TargetHologramRange = HiddenRange;
}

engine::Routine HologramManager::Sweep() {
    for (;;) {
        std::size_t index = 0;
        // The size is read again after every wait because objects can join or leave the list
        // meanwhile; for the same reason changer is not used after the wait. An entry that a
        // removal shifts below index is reached in the next pass.
        while (index < HologramTypeChanger::Instances().size()) {
            HologramTypeChanger* changer = HologramTypeChanger::Instances()[index];
            changer->UpdateHoloType();
            // Index 0 ends the first frame alone, then groups of 15 follow: 40 objects are handled
            // as 1, 15, 15 and 9.
            if (index % SweepBatch == 0) {
                engine::NextFrame frame;
                co_await frame;
            }
            ++index;
        }
        // This wait also covers an empty list, for which the outer loop would otherwise spin
        // without giving control back.
        engine::NextFrame frame;
        co_await frame;
    }
}
