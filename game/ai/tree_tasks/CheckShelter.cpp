/*
 * Decides whether the guard has cover against a target, and keeps the chosen object in the Shelter
 * parameter for the rest of the graph. OnCheck answers from Shelter between searches. On a search
 * it collects candidates with Search, which filters them through IsCandidate, and passes the
 * result to Choose. Choose alone writes Shelter and may refuse the change, so the final answer is
 * read back from Shelter rather than from the search result. Two separate clocks are involved: one
 * limits how often the world is searched, the other how soon a choice may be replaced.
 */
#include "game/ai/tree_tasks/CheckShelter.h"

#include <algorithm>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "engine/core/math/Ray.h"
#include "engine/graph/GraphKinds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/ai/zones/PolygonZone.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel::AI::Tasks {

namespace {

// The lambda runs when this file's static objects are initialised, so no other code has to call it
// to register the kind.
const bool kRegistered = [] {
    using T = CheckShelter;
    engine::RegisterKind<T>("CheckShelter")
        .Base<engine::ConditionTask>()
        .Parameter("Distance", &T::Distance)
        .Parameter("Target", &T::Target)
        .Parameter("Shelter", &T::Shelter)
        .Parameter("UseNearShelter", &T::UseNearShelter)
        .Parameter("UseIfPlayerInContainer", &T::UseIfPlayerInContainer)
        .Parameter("Zone", &T::Zone);
    return true;
}();

// A height in world space, not an offset from the shelter: the ray's origin takes only x and z
// from the shelter's position.
constexpr float kRayHeight = 0.1f;
constexpr float kReachTolerance = 0.15f;

// With no local player the answer is false, so the check then goes on as usual.
bool PlayerHidden() {
    const CharacterController* player = CharacterController::LocalPlayer();
    return player != nullptr && player->Container() != nullptr;
}

}  // namespace

bool CheckShelter::OnCheck() {
    if (!UseIfPlayerInContainer.Value() && PlayerHidden()) {
        return false;
    }
    const float now = engine::Time::CurrentTime();
    // With a last search at 10.0, a check at 10.4 is answered from Shelter and one at 10.5
    // searches again. The searched_ flag lets the very first check search even when the clock is
    // still below 0.5.
    if (searched_ && now - LastUpdateTime < kCacheSeconds) {
        return Shelter.Value().IsAlive();
    }
    // The time is stamped before the target is tested, so a check without a usable target also
    // uses up the interval.
    searched_ = true;
    LastUpdateTime = now;
    const engine::GameObject* target = Target.Value().Get();
    if (target == nullptr || target->GetComponent<CharacterController>() == nullptr) {
        return false;
    }
    engine::GameObject* found = Search(*target);
    // Finding the held cover again returns before Choose, so no new recalculation time is drawn.
    if (found != nullptr && found == Shelter.Value().Get()) {
        return true;
    }
    // Choose may keep the earlier cover: if A is held until 27.0 and B is found at 22.0, Shelter
    // stays A, and both the answer and Spherepos come from A.
    Choose(found, now);
    if (const engine::GameObject* chosen = Shelter.Value().Get()) {
        Spherepos = chosen->GetTransform().Position();
        return true;
    }
    return false;
}

void CheckShelter::Choose(engine::GameObject* found, float now) {
    // If 7 s is drawn at 20.0, RecalcTime is 27.0; searches up to and including 27.0 change
    // nothing, and the first later one that gets here may choose.
    if (recalcSet_ && RecalcTime - now >= 0.0f) {
        return;
    }
    recalcSet_ = true;
    RecalcTime = now + engine::Random::Shared().Range(kMinRecalc, kMaxRecalc);
    if (found != nullptr) {
        // Inside this class the plain name Shelter is the parameter, so the component type has to
        // be qualified.
        lastShelterComponent_ =
            engine::Ref<Ostrel::Shelter>(found->GetComponent<Ostrel::Shelter>());
        Shelter.SetValue(engine::Ref<engine::GameObject>(found));
        return;
    }
    Ostrel::Shelter* last = lastShelterComponent_.Get();
    const CharacterController* self = Agent()->GetComponent<CharacterController>();
    // Ownership is tested first so that a cover another character has taken since is not released
    // on its behalf.
    if (last != nullptr && self != nullptr && last->Owner.Get() == self) {
        last->Owner.Reset();
        Shelter.SetValue(engine::Ref<engine::GameObject>{});
    }
}

bool CheckShelter::IsCandidate(const Ostrel::Shelter& shelter,
                               const engine::GameObject& target) const {
    const CharacterController* self = Agent()->GetComponent<CharacterController>();
    const CharacterController* owner = shelter.Owner.Get();
    if (owner != nullptr && owner != self) {
        return false;
    }
    const engine::Vector3 at = shelter.GetTransform().Position();
    if (const PolygonZone* zone = Zone.Value().Get(); zone != nullptr && !zone->Contains(at)) {
        return false;
    }
    engine::Vector3 toward = target.GetTransform().Position() - at;
    toward.y = 0.0f;
    // A target directly above or below the shelter leaves no horizontal direction to normalise, so
    // the shelter is rejected.
    if (toward.SqrMagnitude() <= 0.0f) {
        return false;
    }
    const engine::Ray ray({at.x, kRayHeight, at.z}, toward.Normalized());
    engine::RaycastHit hit;
    // A ray that hits nothing means nothing stands in between, which is no cover.
    if (!engine::Physics::Raycast(ray, hit)) {
        return false;
    }
    const engine::Collider* collider = hit.collider.Get();
    return collider != nullptr && &collider->GetGameObject() != &target;
}

engine::GameObject* CheckShelter::Search(const engine::GameObject& target) const {
    struct Candidate {
        engine::GameObject* object;
        float squared;
    };
    const engine::Vector3 center = target.GetTransform().Position();
    // This point affects only the ordering; the sphere is centred on the target in both modes.
    const engine::Vector3 from =
        UseNearShelter.Value() ? Agent()->GetTransform().Position() : center;
    std::vector<Candidate> candidates;
    const auto mask = engine::LayerMask::GetMask({"Shelter"});
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(center, Distance.Value(), mask)) {
        if (collider == nullptr) {
            continue;
        }
        engine::GameObject& object = collider->GetGameObject();
        const Ostrel::Shelter* shelter = object.GetComponent<Ostrel::Shelter>();
        if (shelter != nullptr && IsCandidate(*shelter, target)) {
            candidates.push_back(
                {&object, (object.GetTransform().Position() - from).SqrMagnitude()});
        }
    }
    // Squared distances sort like real ones (3 m and 4 m give 9 and 16).
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.squared < b.squared; });
    // Reachability is tested after sorting, so the queries stop at the nearest candidate that
    // passes.
    for (const Candidate& c : candidates) {
        if (Agent()->isPointAvailable(c.object->GetTransform().Position(), kReachTolerance)) {
            return c.object;
        }
    }
    return nullptr;
}

}  // namespace Ostrel::AI::Tasks
