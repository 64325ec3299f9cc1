/*
 * Picks what the local player can use or silently kill each frame, and starts and ends
 * interactions with it. Refresh first updates the selection, then the hit target, and last ends an
 * interaction whose object is no longer selected. Both searches start with a sphere overlap and
 * pass their colliders through Reachable, which casts a ray to rule out those behind sight
 * blockers. InteractStart acts on the stored selection and chooses by its type between an item, a
 * body and a wearable. Only items are remembered in current_ and later receive InteractEnd.
 */
#include "game/characters/interaction/InteractionController.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/interaction/HologramView.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/environment/IWearable.h"

namespace Ostrel::Character::Interaction {

namespace {

const bool kRegistered = [] {
    using C = InteractionController;
    engine::RegisterType<C>("Ostrel.Character.Interaction.InteractionController")
        .Base<engine::Behaviour>()
        .Field("InteractionRadius", &C::InteractionRadius, engine::kAuthored)
        .Field("DetectBalance", &C::DetectBalance, engine::kAuthored)
        .Field("HitRadius", &C::HitRadius, engine::kAuthored);
    return true;
}();

template <class T>
engine::Ref<T> RefTo(T* target) {
    return target != nullptr ? engine::Ref<T>(*target) : engine::Ref<T>();
}

engine::LayerMask InteractiveLayers() {
    return engine::LayerMask::GetMask({"Interaction", "InteractionAntiSensor"});
}

// An object with a negative layer never blocks sight, whatever number NameToLayer returns for the
// two names.
bool OnSightBlocker(const engine::GameObject& object) {
    const int layer = object.Layer();
    return layer >= 0 && (layer == engine::Layers::NameToLayer("Visibility") ||
                          layer == engine::Layers::NameToLayer("VisibilityOnly"));
}

}  // namespace

IInteractionItem* InteractionController::CurrentInteractObject() const {
    return dynamic_cast<IInteractionItem*>(current_.Get());
}

IInteractable* InteractionController::SelectedObject() const {
    return dynamic_cast<IInteractable*>(selected_.Get());
}

void InteractionController::SetSelectedObject(engine::Component* selected) {
    // Compares components, so calling this each frame with the same one does not repeat the
    // highlight calls. A selection that was destroyed reads as null here and gets no
    // HideSelection.
    if (selected == selected_.Get()) {
        return;
    }
    if (IInteractable* old = SelectedObject()) {
        old->HideSelection();
    }
    selected_ = RefTo(selected);
    if (IInteractable* now = SelectedObject()) {
        now->ShowSelection();
    }
}

void InteractionController::Start() {
    // Without a CharacterController on the object, character_ stays empty and both Refresh and
    // InteractStart return at once.
    character_ = RefTo(GetGameObject().GetComponent<CharacterController>());
    if (CharacterController* character = character_.Get()) {
        character->OnChangeSign.Add(this, &InteractionController::OnChangeSign);
    }
}

void InteractionController::LateUpdate() {
    const CharacterController* character = character_.Get();
    if (character == nullptr || character != CharacterController::LocalPlayer()) {
        return;
    }
    Refresh();
}

void InteractionController::Refresh() {
    const CharacterController* character = character_.Get();
    if (character == nullptr) {
        return;
    }
    // The selection must be updated first, because the check below compares the running item with
    // it. An interaction thus ends in the same frame in which its object loses the selection or
    // the character is stunned.
    UpdateSelection();
    UpdateHitTarget();
    if (current_.Get() != nullptr && (character->Stunned || current_.Get() != selected_.Get())) {
        // InteractEnd finds its item through current_, so the reset has to come after it.
        InteractEnd();
        current_.Reset();
    }
}

// ---- selection ----

void InteractionController::UpdateSelection() {
    const CharacterController* character = character_.Get();
    // While the character is inside a container, that container is the selection and no search
    // runs, so the next InteractStart goes to the hiding place.
    if (const Environment::BaseContainer* hidingPlace = character->Container()) {
        SetSelectedObject(dynamic_cast<engine::Component*>(
            hidingPlace->GetGameObject().GetComponent<IInteractable>()));
        return;
    }
    SetSelectedObject(BestCandidate());
    const IInteractable* found = SelectedObject();
    // Finds such as containers keep the selection even while something is carried, so the player
    // can use them with full hands. Another body, another wearable or no find at all gives way to
    // the carried object, so that InteractStart then acts on that one.
    if (found != nullptr && found->InteratableType() != InteractableType::Enemy &&
        found->InteratableType() != InteractableType::WearableObject) {
        return;
    }
    if (Carrying()) {
        // Carrying() has just proved that the personal container and its contents exist, so
        // neither is tested again here.
        engine::GameObject& object = character->PersonalContainer()->Contents()->WearableObject();
        SetSelectedObject(dynamic_cast<engine::Component*>(object.GetComponent<IInteractable>()));
    }
}

// A character without a RaycastTarget is searched from its own position.
engine::Vector3 InteractionController::SearchOrigin() const {
    const CharacterController* character = character_.Get();
    const engine::Transform* target = character->RaycastTarget();
    return target != nullptr ? target->Position() : character->GetTransform().Position();
}

bool InteractionController::Carrying() const {
    const Environment::BaseContainer* slot = character_.Get()->PersonalContainer();
    return slot != nullptr && slot->Contents() != nullptr;
}

engine::Component* InteractionController::BestCandidate() const {
    const engine::Vector3 origin = SearchOrigin();
    const engine::Vector3 forward = character_.Get()->GetTransform().Forward();
    struct Scored {
        engine::Collider* collider;
        float score;
    };
    std::vector<Scored> candidates;
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(origin, InteractionRadius, InteractiveLayers())) {
        if (!Reachable(*collider, InteractionRadius) || !Valid(*collider)) {
            continue;
        }
        const engine::Vector3 offset = collider->GetBounds().center - origin;
        // The lowest score wins. With DetectBalance 0.5 and radius 1, an object 0.8 straight ahead
        // scores 0.2 * 0.5 + 0.5 * 0.64 = 0.42, while one 0.5 straight behind scores 1.5 * 0.5 +
        // 0.5 * 0.25 = 0.875.
        const float score = (1.0f - engine::Vector3::Dot(forward, offset)) * DetectBalance +
                            (1.0f - DetectBalance) * offset.SqrMagnitude() /
                                (InteractionRadius * InteractionRadius);
        candidates.push_back({collider, score});
    }
    // The stable sort leaves equal scores in the order the overlap returned them. Availability is
    // tested only afterwards, so an unavailable best candidate passes the selection on to the next
    // one.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Scored& a, const Scored& b) { return a.score < b.score; });
    for (const Scored& candidate : candidates) {
        IInteractable* interactable =
            candidate.collider->GetGameObject().GetComponent<IInteractable>();
        if (interactable != nullptr && interactable->GetAvailability()) {
            return dynamic_cast<engine::Component*>(interactable);
        }
    }
    return nullptr;
}

bool InteractionController::Reachable(const engine::Collider& collider, float distance,
                                      Reach reach) const {
    const engine::Vector3 origin = SearchOrigin();
    const engine::Vector3 towards = collider.GetBounds().center - origin;
    const float d = towards.Magnitude();
    if (reach == Reach::Centre && d > distance) {
        return false;
    }
    // The centre's distance stands in when the ray reports no hit on the collider itself, for
    // example because its layer is not in the mask.
    float own = d;
    // Starts beyond the end of the ray, so that with no blocker hit the final comparison passes.
    float blocker = d + 1.0f;
    const engine::LayerMask mask = engine::LayerMask::GetMask(
        {"Visibility", "VisibilityOnly", "Interaction", "InteractionAntiSensor"});
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(engine::Ray(origin, towards), d, mask)) {
        const engine::Collider* hitCollider = hit.GetCollider();
        if (hitCollider == nullptr) {
            continue;
        }
        if (hitCollider == &collider) {
            own = hit.distance;
        }
        if (hit.distance < blocker && OnSightBlocker(hitCollider->GetGameObject())) {
            blocker = hit.distance;
        }
    }
    // With the collider entered at 0.6, a wall at 0.5 makes this false and one at 0.7 does not
    // matter. At equal distances the blocker wins. Reach::Surface matters for the first test: a
    // centre at 0.9 and a surface at 0.6 pass a limit of 0.7, where Reach::Centre has already
    // returned false.
    return own <= distance && own < blocker;
}

bool InteractionController::Valid(const engine::Collider& collider) const {
    const IInteractable* interactable = collider.GetGameObject().GetComponent<IInteractable>();
    if (interactable == nullptr || interactable->InteratableType() != InteractableType::Container) {
        return true;
    }
    const Environment::BaseContainer* slot =
        collider.GetGameObject().GetComponent<Environment::BaseContainer>();
    // An occupied container stays selectable so that its contents can be reached. An empty one
    // must accept what would go in: the carried body if there is one, otherwise the player.
    if (slot == nullptr || !slot->IsEmpty()) {
        return true;
    }
    return Carrying() ? slot->ContainEnemy : slot->ContainPlayer;
}

// ---- silent kill ----

void InteractionController::UpdateHitTarget() {
    // Cleared first, so each early return leaves no target from the frame before.
    hitTarget_.Reset();
    const CharacterController* player = CharacterController::LocalPlayer();
    if (HologramView::On() || player == nullptr || !player->CanSilentKill ||
        ApplicationManager::IsLoading) {
        return;
    }
    // With HitRadius 0.35 the sphere spans from the search origin to 0.7 ahead of it, which
    // matches the limit of twice HitRadius given to Reachable below.
    const engine::Vector3 centre =
        SearchOrigin() + character_.Get()->GetTransform().Forward() * HitRadius;
    for (engine::Collider* collider : engine::Physics::OverlapSphere(centre, HitRadius)) {
        CharacterController* other = collider->GetGameObject().GetComponent<CharacterController>();
        if (other == nullptr || other == player || other->Dead || other->Stunned) {
            continue;
        }
        if (Reachable(*collider, 2.0f * HitRadius, Reach::Surface)) {
            // The loop goes on after a match, so of several reachable characters the last one in
            // overlap order becomes the target.
            hitTarget_ = engine::Ref<CharacterController>(*other);
        }
    }
}

// ---- starting and ending ----

void InteractionController::InteractStart() {
    CharacterController* character = character_.Get();
    engine::Component* selected = selected_.Get();
    if (character == nullptr || selected == nullptr || HologramView::On()) {
        return;
    }
    if (auto* item = dynamic_cast<IInteractionItem*>(selected)) {
        // Stored before the call, so CurrentInteractObject already returns this item while its
        // InteractStart runs.
        current_ = RefTo(selected);
        item->InteractStart(character);
    } else if (auto* body = dynamic_cast<CharacterController*>(selected)) {
        StartOnBody(*body);
    } else if (dynamic_cast<Environment::IWearable*>(selected) != nullptr) {
        StartOnCarriable(*selected);
    }
}

// Dead characters stay Stunned, so one test covers both.
void InteractionController::StartOnBody(CharacterController& body) {
    CharacterController& character = *character_.Get();
    const AnimationController* bodyAnimation = body.GetAnimationController();
    // A body that is getting up can be neither picked up nor dropped.
    if (!body.Stunned || (bodyAnimation != nullptr && bodyAnimation->IsInStandingUp())) {
        return;
    }
    // Being in a container decides the direction: such a body is let go, any other is picked up.
    // In both cases the carrying character is told first and the body second.
    if (body.Container() != nullptr) {
        character.OnDrop(body);
        body.OnDropMe();
        return;
    }
    // Picking up needs a free personal container and a body whose stun animation is no longer
    // playing.
    if (!Carrying() && (bodyAnimation == nullptr || !bodyAnimation->IsInStun())) {
        character.OnDrag(body);
        body.OnDragMe(character);
    }
}

// Carriable objects other than bodies come with later content; the holder
// scheme already carries them.
void InteractionController::StartOnCarriable(engine::Component& wearable) {
    CharacterController& character = *character_.Get();
    Environment::BaseContainer* slot = character.PersonalContainer();
    if (slot == nullptr) {
        return;
    }
    // Works as a toggle: using the object already in the slot takes it out, using another one puts
    // it in.
    if (slot->Contain.Get() == &wearable.GetGameObject()) {
        slot->Extract(nullptr);
    } else {
        slot->Put(wearable);
    }
}

void InteractionController::InteractEnd() {
    // Leaves current_ set, so after OnChangeSign the same item can receive InteractEnd again from
    // Refresh. Items must tolerate the repeated call.
    if (IInteractionItem* item = CurrentInteractObject()) {
        item->InteractEnd(character_.Get());
    }
}

void InteractionController::OnChangeSign() {
    InteractEnd();
}

}  // namespace Ostrel::Character::Interaction
