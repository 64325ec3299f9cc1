// Looking, facing and the player's auto-aim of MovementController.

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"

namespace Ostrel::Character {

namespace {

// Sight of auto-aim reaches this far (m).
constexpr float kSightLength = 3.0f;

// The layer of a name as a mask; none while no layer has the name.
engine::LayerMask NamedLayer(std::string_view name) {
    const int layer = engine::Layers::NameToLayer(name);
    return layer >= 0 ? engine::LayerMask::FromLayer(layer) : engine::LayerMask::Nothing();
}

// Everything except the two named layers. A name that no layer has contributes nothing to the
// exclusion, so its absence leaves the mask wider, not empty.
engine::LayerMask SightLayers() {
    return ~(NamedLayer("InteractionAntiSensor") | NamedLayer("VoiceTrigger"));
}

// Falls back to the object's own position when the character has no raycast target, so a sight ray
// can still be built.
engine::Vector3 ChestOf(const CharacterController& character) {
    const engine::Transform* chest = character.RaycastTarget();
    return chest != nullptr ? chest->Position() : character.GetTransform().Position();
}

struct Candidate {
    const CharacterController* character;
    float dot;
};

}  // namespace

void MovementController::SetLookDirection(const engine::Vector3& direction, bool autoAim) {
    // Height is dropped before normalising, so a steep direction still gives a full-length
    // horizontal one: (3, 4, 0) becomes (1, 0, 0), not (0.6, 0, 0).
    const engine::Vector3 flat = engine::Vector3(direction.x, 0.0f, direction.z).Normalized();
    DesiredLookDirection = autoAim ? ApplyAutoAim(flat) : flat;
    if (DesiredLookDirection != engine::Vector3::Zero()) {
        OverrideLookDirection = true;
    }
}

void MovementController::SetLookPosition(const engine::Vector3& position) {
    SetLookDirection((position - GetTransform().Position()).Normalized(), false);
}

void MovementController::SetLookPosition(const engine::GameObject& target) {
    SetLookPosition(target.GetTransform().Position());
}

void MovementController::ResetLookDirection(bool immediate) {
    OverrideLookDirection = false;
    if (immediate) {
        RealLookDirection = GetTransform().Forward();
    }
}

engine::Vector3 MovementController::ApplyAutoAim(const engine::Vector3& raw) const {
    if (raw == engine::Vector3::Zero()) {
        return raw;
    }
    const engine::Vector3 own = GetTransform().Position();
    const CharacterController* self = Character();
    std::vector<Candidate> candidates;
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(own, AutoAimRadius, NamedLayer("Interaction"))) {
        const auto* other = collider->GetGameObject().GetComponent<CharacterController>();
        // The cheap tests come first and short-circuit, so a ray is cast only for awake characters
        // tagged "AI" other than this one.
        if (other == nullptr || other == self || !other->GetGameObject().CompareTag("AI") ||
            other->Stunned || !CheckVisibility(*other)) {
            continue;
        }
        // The direction keeps its height difference while the aim from SetLookDirection is flat,
        // so a target well above or below scores a lower dot and may miss the threshold.
        const engine::Vector3 to = (other->GetTransform().Position() - own).Normalized();
        candidates.push_back({other, engine::Vector3::Dot(to, raw)});
    }
    // Best aligned first, so the search below can only pick the head of the list; equal dots keep
    // the order of the overlap query.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.dot > b.dot; });
    const auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                     [](const Candidate& c) { return c.dot > AutoAimDot; });
    if (chosen == candidates.end()) {
        return raw;
    }
    const engine::Vector3 dir = (chosen->character->GetTransform().Position() - own).Normalized();
    // Maps the dot from AutoAimDot..1 to 0..1: a dot of 0.95 gives t = 0.5, halfway to the target.
    // At the threshold t is 0, so the aim does not jump when a target enters the cone. The clamp
    // absorbs rounding beyond 1.
    const float t = (engine::Vector3::Dot(raw, dir) - AutoAimDot) / (1.0f - AutoAimDot);
    return engine::Vector3::Lerp(raw, dir, engine::Mathf::Clamp01(t)).Normalized();
}

bool MovementController::CheckVisibility(const CharacterController& character) const {
    const CharacterController* self = Character();
    const engine::Vector3 from = self != nullptr ? ChestOf(*self) : GetTransform().Position();
    const engine::Ray ray(from, ChestOf(character) - from);
    engine::RaycastHit hit;
    // Hitting nothing within the sight length counts as not visible, so a chest beyond that reach
    // is hidden even in the open.
    if (!engine::Physics::Raycast(ray, hit, kSightLength, SightLayers())) {
        return false;
    }
    return hit.GetTransform() == &character.GetTransform();
}

}  // namespace Ostrel::Character
