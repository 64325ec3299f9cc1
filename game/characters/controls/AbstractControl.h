#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/math/Vector2.h"

// Base of every input source. A source polls its own device once per frame
// and raises up to eight actions, which the control manager chains to its
// handlers. Each action starts with one do-nothing handler, so raising never
// needs an emptiness test.
//
// Polling (Update, while ControlsEnabled): the direction is raised every
// frame it is non-zero and once more as zero when it returns to zero; the
// interacting state is raised only on its edges (InteractStart, InteractEnd);
// then WeaponToggle, GamePause, BattleStart, Fire and Hit are raised in every
// frame their check answers true, in that order.
//
// Directions are in screen axes (x right, y up); their length is the
// deflection the device reports. Main thread only.
class AbstractControl : public engine::Behaviour {
public:
    // Two directions count as equal below this squared distance.
    static constexpr float kSameDirection = 1e-10f;

    AbstractControl();

    engine::Event<engine::Vector2> DirectionInput;
    engine::Event<> WeaponToggle;
    engine::Event<> InteractStart;
    engine::Event<> InteractEnd;
    engine::Event<> GamePause;
    engine::Event<> Fire;
    engine::Event<> Hit;
    engine::Event<> BattleStart;

    bool ControlsEnabled = true;
    // A non-zero direction was raised and no zero one since.
    bool HadInput = false;
    // The interacting state last raised through InteractStart / InteractEnd.
    bool WasInteracting = false;

    // Stops polling; a source that was interacting raises InteractEnd once,
    // one that was moving raises one zero direction. Both states are cleared.
    virtual void DisableControls();
    // Polling again, from the cleared state.
    virtual void EnableControls();
    [[nodiscard]] virtual bool CheckWeaponToggle() { return false; }
    [[nodiscard]] virtual bool CheckInteracting() { return false; }
    [[nodiscard]] virtual bool CheckPause() { return false; }
    [[nodiscard]] virtual bool CheckBattleStart() { return false; }
    [[nodiscard]] virtual bool CheckFire() { return false; }
    [[nodiscard]] virtual bool CheckHit() { return false; }
    [[nodiscard]] virtual engine::Vector2 GetInputDirection() { return engine::Vector2::Zero(); }
    [[nodiscard]] virtual bool IsRunning() { return false; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    // The polling described above; overriding sources call it when they poll.
    void Update() override;

private:
    void PollDirection();
    void PollInteraction();
};
