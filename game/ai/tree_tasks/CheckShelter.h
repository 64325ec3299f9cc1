#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/graph/ConditionTask.h"
#include "engine/graph/TaskParameter.h"
#include "game/ai/zones/PolygonZone.h"
#include "game/characters/character/MovementController.h"

namespace Ostrel {
class Shelter;
}

namespace Ostrel::AI::Tasks {

// Whether a cover near Target is there for this guard, kept in Shelter.
//
// - With UseIfPlayerInContainer off and the local player in a hiding
//   place: false, and nothing changes.
// - Searches at most every 0.5 s (scaled time); between searches it
//   answers whether Shelter holds an object.
// - No Target, or a target without a CharacterController: false.
// - Candidates: colliders on the layer "Shelter" within Distance (m) of the
//   target that carry a Shelter component, are free or held by this
//   guard's character, lie in Zone (when set), and are in cover: a ray at
//   height 0.1 from the shelter horizontally towards the target first hits
//   something other than the target. They are ordered by squared distance
//   to the guard (UseNearShelter) or to the target, ties in overlap order;
//   the first reachable one (within 0.15 m) is chosen.
// - The choice replaces Shelter only when a recalculation time has come
//   (the first search, then 5 to 15 s later, drawn from the shared seeded
//   generator); when none is found then, a cover this guard held is let go.
class CheckShelter final : public engine::ConditionTaskOf<Character::MovementController> {
public:
    static constexpr float kCacheSeconds = 0.5f;
    static constexpr float kMinRecalc = 5.0f;
    static constexpr float kMaxRecalc = 15.0f;

    engine::TaskParameter<float> Distance = 3.0f;
    engine::TaskParameter<engine::Ref<engine::GameObject>> Target;
    engine::TaskParameter<engine::Ref<engine::GameObject>> Shelter;
    engine::TaskParameter<bool> UseNearShelter = false;
    engine::TaskParameter<bool> UseIfPlayerInContainer = false;
    engine::TaskParameter<engine::Ref<PolygonZone>> Zone;

    float RecalcTime = 0.0f;
    engine::Vector3 Spherepos;
    float LastUpdateTime = 0.0f;

    [[nodiscard]] std::string Info() const override { return "Есть ли поблизости укрытие"; }

protected:
    bool OnCheck() override;

private:
    [[nodiscard]] engine::GameObject* Search(const engine::GameObject& target) const;
    [[nodiscard]] bool IsCandidate(const Ostrel::Shelter& shelter,
                                   const engine::GameObject& target) const;
    void Choose(engine::GameObject* found, float now);

    engine::Ref<Ostrel::Shelter> lastShelterComponent_;
    bool searched_ = false;
    bool recalcSet_ = false;
};

}  // namespace Ostrel::AI::Tasks
