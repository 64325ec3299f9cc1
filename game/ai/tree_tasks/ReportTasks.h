#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/graph/TaskParameter.h"
#include "game/ai/tree_tasks/GuardTask.h"
#include "game/framework/core/Seam.h"

namespace Ostrel::AI::Tasks {

// The spots of the blood trail with that id, in walking order; empty when
// there is no such trail. Filled by the level's blood-trail manager;
// unfilled, no trail exists.
extern constinit Seam<std::vector<engine::Ref<engine::GameObject>>(int)> BloodTrailSpots;

// What a guard reports to the security manager, the voice and the events hub.
enum class SecurityEvents : std::int32_t {
    DeadOrStun = 0,
    GuardAttack = 1,
    BloodFound = 2,
    Unstunned = 3,
    GuardDetectCorpse = 4,
    CheckPoint = 5,
    EnemyFind = 6,
    CheckCommand = 7,
    DetectMurder = 8,
};

// The event's name as files write it ("EnemyFind"); "?" for a value outside the list.
[[nodiscard]] const char* SecurityEventName(SecurityEvents event);

// Reports SecurityEvent once when it starts, then stays running until the
// graph leaves it; entering its node afresh reports again. Events go to the
// level's events hub (nothing without one), to the security manager, or as
// messages by name to the guard's object (no receiver needed).
class SecuritySendEvent final : public GuardCharacterAction {
public:
    SecurityEvents SecurityEvent = SecurityEvents::CheckPoint;
    engine::TaskParameter<engine::Ref<engine::GameObject>> Target;

    [[nodiscard]] std::string Info() const override {
        return std::string("Event ") + SecurityEventName(SecurityEvent);
    }

protected:
    void OnExecute() override;
};

// Marks the character in Body as a discovered body; success (also with no body).
class AIActionFoundStunned final : public GuardAction {
public:
    engine::TaskParameter<engine::Ref<engine::GameObject>> Body;

    [[nodiscard]] std::string Info() const override { return "Обнаружено тело "; }

protected:
    void OnExecute() override;
};

// One step along a blood trail: the guard is left without a goal and stops
// looking round; when BloodPoint is a spot of trail BloodTrack with a later
// spot, BloodPoint becomes that later spot (fixed from now on), CheckPoint
// its position, and the guard walks there at 0.7. Success in every case,
// also for a trail id that does not exist.
class AIActionBloodTrack final : public GuardCharacterAction {
public:
    engine::TaskParameter<engine::Ref<engine::GameObject>> BloodPoint;
    engine::TaskParameter<std::int32_t> BloodTrack = -1;
    engine::TaskParameter<engine::Vector3> CheckPoint;
    float Speed = 0.7f;

    [[nodiscard]] std::string Info() const override { return "Кровавый след "; }

protected:
    void OnExecute() override;
};

}  // namespace Ostrel::AI::Tasks
