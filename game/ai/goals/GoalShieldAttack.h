#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "game/ai/goals/AbstractGoal.h"

namespace engine {
class Random;
}
namespace Ostrel {
class Shelter;
}
class GoalAttack;

// The attack from cover on the local player, in battle mode, around a
// shelter the goal owns for its whole life (Owner set at Start, cleared at
// End unless another guard has taken it since). BattlePhase 0: going to cover (firing when the
// player is in sight on the way); 1: in cover, looking out along the shelter's forward; 2:
// attacking. The phase timer (PhaseTime, scaled seconds, counted only on
// frames that get past the half-second hold and find anything along the
// line of sight) turns phase 1 into 2 and phase 2 into 0 on each expiry and
// is re-drawn in [3, 6] s from Generator. Reaching cover (within
// kCoverReach) turns 0 into 1; with IsDetectPlayer, 1 turns into 2 at once.
// The line of sight runs between the chest points ("RaycastTarget") of the
// guard and the player over every layer but "InteractionAntiSensor",
// "Ignore Raycast", "VoiceTrigger" and "Window"; the player is in sight when
// the nearest hit is the player's. Shots need the player in sight, within
// MaxAttackDistance, and the current weapon's check; in phase 2 a player
// inside a hiding place is left alone.
//
// A goal started without a shelter object, or with an object that carries
// no Shelter, attacks in the open instead (a GoalAttack on the local player
// with its half-second hold), so a guard given no cover still fights.
class GoalShieldAttack final : public AbstractGoal {
public:
    static constexpr float kDelay = 0.5f;
    static constexpr float kCoverReach = 0.3f;
    static constexpr float kReach = 0.1f;
    static constexpr float kMinPhaseTime = 3.0f;
    static constexpr float kMaxPhaseTime = 6.0f;

    GoalShieldAttack(engine::Ref<engine::GameObject> shelter, float speed, bool isDetectPlayer);
    ~GoalShieldAttack() override;
    GoalShieldAttack(const GoalShieldAttack&) = delete;
    GoalShieldAttack& operator=(const GoalShieldAttack&) = delete;

    void Start() override;
    void Update() override;
    void End() override;

    // One counted frame of the phase timer: PhaseTime falls by
    // `deltaTime`; below 0, phase 1 becomes 2, 2 becomes 0 (0 stays) and
    // PhaseTime is drawn anew from `generator` in [kMinPhaseTime,
    // kMaxPhaseTime].
    static void AdvancePhaseTimer(int& battlePhase, float& phaseTime, float deltaTime,
                                  engine::Random& generator);

    // The open attack that stands in for a missing shelter; null otherwise.
    [[nodiscard]] const GoalAttack* OpenAttack() const { return openAttack_.get(); }

    float Speed = 1.0f;
    engine::Ref<engine::GameObject> Shelter;
    bool IsDetectPlayer = false;
    float MaxAttackDistance = 2.0f;
    float MinAttackDistance = 0.3f;
    engine::Ref<Ostrel::Shelter> ShelterComponent;
    int BattlePhase = 0;
    float PhaseTime = 5.0f;
    float StartTime = 0.0f;
    // The draws of the phase timer; the run's shared generator unless a
    // caller sets another that outlives the goal.
    engine::Random* Generator = nullptr;

private:
    // Where the player is and whether the guard sees it this frame.
    struct Sight {
        engine::Vector3 player;
        engine::Vector3 guard;
        engine::Vector3 shelter;
        float distance = 0.0f;
        bool los = false;
    };

    // Step 4: false when the line of sight hits nothing at all.
    [[nodiscard]] bool LookForPlayer(Sight& sight) const;
    void GoToCover(const Sight& sight);
    void InCover(const Sight& sight);
    // False when the frame stops here (no line of sight, still closing in).
    [[nodiscard]] bool Attack(const Sight& sight);
    void FireStep(const Sight& sight);
    void StartOpenAttack();

    std::shared_ptr<GoalAttack> openAttack_;
};
