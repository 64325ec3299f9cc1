#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "game/world/environment/IInteractable.h"

namespace engine {
class Collider;
class Component;
}  // namespace engine

namespace Ostrel {
class CharacterController;
}

namespace Ostrel::Character::Interaction {

// Chooses, for the local player only, the one interactive object the player
// would use now (the selection, highlighted through its own ShowSelection)
// and the one character the player could kill silently now (HitTarget), and
// starts and ends the selected object's interaction. Every human character
// carries one; on any character but the local player it does nothing per
// frame. It runs after every frame's updates (LateUpdate), so the input layer
// reads the selection of the previous frame.
//
// Selected objects and items are held by reference to their component: one
// that is destroyed reads as none, and the controller forgets it. Objects
// without an IInteractable component, or unavailable ones, are skipped
// silently. Main thread only.
class InteractionController final : public engine::Behaviour {
public:
    // Radius of the search around the character's RaycastTarget point and of
    // the reachability test, metres.
    float InteractionRadius = 1.0f;
    // Weight of facing against distance in the selection score, 0..1 (1:
    // facing only, 0: distance only).
    float DetectBalance = 1.0f;
    // Radius of the silent-kill search sphere, metres, which sits this far
    // ahead of the RaycastTarget point; a victim is reachable while its
    // collider's surface lies within twice this distance of that point, so
    // that the kill can start before the two bodies touch.
    float HitRadius = 0.35f;

    // The silent-kill candidate of this frame, or null.
    [[nodiscard]] CharacterController* HitTarget() const { return hitTarget_.Get(); }
    // The item whose interaction was started last, or null.
    [[nodiscard]] IInteractionItem* CurrentInteractObject() const;
    // The current selection, or null.
    [[nodiscard]] IInteractable* SelectedObject() const;
    // Replaces the selection: a different object hides the old one's
    // selection (when there is one) and shows the new one's (when there is
    // one); the same object changes nothing. `selected` must be a component
    // implementing IInteractable, or null.
    void SetSelectedObject(engine::Component* selected);

    // Starts the selected object's interaction, or picks up or drops a body
    // or a carriable object. Nothing without a selection, while the
    // see-through view is on, or without a character.
    void InteractStart();
    // Sends InteractEnd(character) to the item started last, if any; the item
    // is kept until the per-frame check forgets it.
    void InteractEnd();
    // The character took a hit: the running interaction ends.
    void OnChangeSign();

    // The per-frame pass (selection, hit target, the end check); public so
    // that tests can run it on a fixture without a whole frame.
    void Refresh();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void UpdateSelection();
    void UpdateHitTarget();
    // The best candidate's IInteractable component, or null.
    [[nodiscard]] engine::Component* BestCandidate() const;
    // What Reachable measures `distance` to: the collider's bounds centre, or
    // the point where the ray towards that centre enters the collider.
    enum class Reach { Centre, Surface };
    // The ray from the RaycastTarget point towards the collider's bounds
    // centre meets the collider before any sight blocker, within `distance`
    // of that point as `reach` measures it. A ray that starts inside the
    // collider counts the centre's distance.
    [[nodiscard]] bool Reachable(const engine::Collider& collider, float distance,
                                 Reach reach = Reach::Centre) const;
    // Hiding places are valid by what they hold and accept; anything else is.
    [[nodiscard]] bool Valid(const engine::Collider& collider) const;
    [[nodiscard]] engine::Vector3 SearchOrigin() const;
    [[nodiscard]] bool Carrying() const;
    void StartOnBody(CharacterController& body);
    void StartOnCarriable(engine::Component& wearable);

    engine::Ref<CharacterController> character_;
    engine::Ref<engine::Component> selected_;
    engine::Ref<engine::Component> current_;
    engine::Ref<CharacterController> hitTarget_;
};

}  // namespace Ostrel::Character::Interaction
