#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/framework/core/SingletonBehaviour.h"
#include "game/framework/save/ISaved.h"

class HologramMapGenerator;
class VisionMapGenerator;

// The see-through (hologram) view of one level: on and off, its battery,
// the blend of the normal and the hologram pictures written every frame as
// the global shader values "_BaseAlpha", "_HologramAlpha" and
// "_HologramRange", the switching of the two map cameras, the dark
// highlight, and the sweep that refreshes every HologramTypeChanger (at
// most SweepBatch per frame).
//
// Each frame, in this order: the key Q (down: start unless the local player
// is dead; up, an empty battery or a dead player: stop); the battery
// (draining BarrelConsumption per second while on, refilling
// BarrelRegeneration per second while off, ContainerRegenerationCoefficient
// times faster while the player hides in a container; scaled time, so it
// stands still at time scale 0); the blend (each value closes 4 x frame time
// of its gap, clamped to 1); the highlight (while off, by the player's
// measured light, Ostrel::Character::ILightLevel on its object; without a
// sensor the player counts as lit).
//
// The flag the rest of the game reads is HologramEnabled(); it is mirrored
// into Character::Interaction::HologramView for the characters' gates.
// Locked (the level forbids the view) is saved with checkpoints; the
// battery starts full and is not saved. Energy in the units of MaxEnergy.
// Main thread only.
class HologramManager final : public SingletonBehaviour<HologramManager>,
                              public Ostrel::GameSave::ISaved {
public:
    static constexpr int SweepBatch = 15;
    static constexpr float BlendRate = 4.0f;
    static constexpr float MapVisibleAlpha = 0.05f;
    static constexpr float HiddenRange = 10.0f;

    // "Highlight Mode"
    float HightlightRange = 2.0f;
    float LightingThreshold = 0.5f;
    // "Hologram Mode"
    bool Locked = false;
    float OverrideCameraHeight = 0.0f;  // metres
    // "Energy"
    float MinEnergyPercentage = 25.0f;  // percent of MaxEnergy needed to start
    float MaxEnergy = 10.0f;
    float BarrelConsumption = 1.0f;   // per second while on
    float BarrelRegeneration = 1.0f;  // per second while off
    float ContainerRegenerationCoefficient = 4.0f;

    float _Barrel = 10.0f;
    float _TargetBaseAlpha = 1.0f;
    float _CurrentBaseAlpha = 1.0f;
    float _TargetHologramAlpha = 0.0f;
    float _CurrentHologramAlpha = 0.0f;
    float _TargetHologramRange = HiddenRange;
    float _CurrentHologramRange = HiddenRange;

    // The map cameras' generators; when not authored, the first of each in
    // the loaded scenes when the manager starts.
    engine::Ref<HologramMapGenerator> HologramMap;
    engine::Ref<VisionMapGenerator> VisionMap;

    [[nodiscard]] bool HologramEnabled() const { return enabled_; }
    // The battery's fraction, 0 .. 1.
    [[nodiscard]] float Fill() const { return MaxEnergy > 0.0f ? _Barrel / MaxEnergy : 0.0f; }

    // Nothing when on already, locked, or with less than MinEnergyPercentage
    // of MaxEnergy; otherwise on: the pictures blend towards the hologram,
    // the follow camera rises to OverrideCameraHeight and the local player's
    // interaction ends.
    void StartHologram();
    // Nothing when off; otherwise off: the pictures blend back and the
    // camera's height returns.
    void StopHologram();

    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ReadInput();
    void UpdateEnergy(float dt);
    void UpdateOverlay(float dt);
    void UpdateHighlight();
    void SetHologramOn(bool on);
    engine::Routine Sweep();

    bool enabled_ = false;
};
