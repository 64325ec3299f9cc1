/*
 * Keeps a list of enabled controls, tracks each one's pointer and selection flags, and picks the
 * control that a directional move goes to. A move event enters at OnMove, whose finder for that
 * side passes a local direction, an axis mode and an explicit target to Along. Along either takes
 * the explicit target or has FindSelectable score the enabled controls, and Navigate hands the
 * winner to the event. The selected flag is set in OnSelect, so asking for a selection does not
 * set it directly.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The list is built on first use, so a control enabled during static initialisation still finds it
// constructed.
std::vector<Ref<Selectable>>& EnabledSelectables() {
    static std::vector<Ref<Selectable>> enabled;
    return enabled;
}

// The point on the rectangle's edge in a direction from its centre.
Vector2 PointOnEdge(const Rect& rect, Vector2 dir) {
    // Dividing by the larger component stretches the direction until it touches the edge of a unit
    // square: (0.6, 0.3) becomes (1, 0.5), which on a 100 by 40 rectangle lands 50 right of and 10
    // above the centre. A zero direction is left alone and gives the centre.
    const float m = std::max(std::fabs(dir.x), std::fabs(dir.y));
    if (m > 0) {
        dir = dir / m;
    }
    const Vector2 c = rect.Center();
    return {c.x + rect.width * dir.x * 0.5f, c.y + rect.height * dir.y * 0.5f};
}

Vector3 WorldCentre(const Selectable& s) {
    const RectTransform* rect = s.GetRectTransform();
    if (rect == nullptr) {
        return s.GetTransform().Position();
    }
    const Vector2 c = rect->GetRect().Center();
    return s.GetTransform().TransformPoint({c.x, c.y, 0});
}

}  // namespace

void Selectable::OnEnable() {
    // Erasing first keeps one entry per control and moves a re-enabled one to the end.
    std::erase(EnabledSelectables(), Ref<Selectable>(this));
    EnabledSelectables().emplace_back(this);
}

void Selectable::OnDisable() {
    std::erase(EnabledSelectables(), Ref<Selectable>(this));
    // Without this reset, a control disabled while held could come back still reading as pressed.
    pointerInside_ = false;
    pointerDown_ = false;
    selected_ = false;
}

std::vector<Selectable*> Selectable::AllSelectables() {
    std::vector<Selectable*> out;
    auto& enabled = EnabledSelectables();
    // Dead references are dropped before the loop dereferences them. Callers get raw pointers,
    // good only while the controls live.
    std::erase_if(enabled, [](const Ref<Selectable>& r) { return !r.IsAlive(); });
    for (const auto& r : enabled) {
        if (r->IsActiveAndEnabled()) {
            out.push_back(r.Get());
        }
    }
    return out;
}

bool Selectable::IsInteractable() const {
    return Interactable && CanvasGroup::AllowsInteraction(GetGameObject());
}

bool Selectable::IsNavigable() const {
    return IsActiveAndEnabled() && IsInteractable() && Navigation != NavigationMode::None;
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
    // The order of the tests is the priority: a control that is pressed, selected and hovered
    // reports Pressed, and one that is not interactable reports Disabled whatever its flags say.
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointerDown_) {
        return SelectionState::Pressed;
    }
    if (selected_) {
        return SelectionState::Selected;
    }
    return pointerInside_ ? SelectionState::Highlighted : SelectionState::Normal;
}

Selectable* Selectable::FindSelectable(Vector3 direction) const {
    direction = direction.Normalized();
    const RectTransform* rect = GetRectTransform();
    // The local direction only serves to find the edge point in the rectangle's own axes; the
    // scoring below works in world space.
    const Vector3 localDir = GetTransform().InverseTransformDirection(direction);
    Vector3 origin = GetTransform().Position();
    if (rect != nullptr) {
        const Vector2 edge = PointOnEdge(rect->GetRect(), {localDir.x, localDir.y});
        origin = GetTransform().TransformPoint({edge.x, edge.y, 0});
    }
    Selectable* best = nullptr;
    float bestScore = -1;
    for (Selectable* other : AllSelectables()) {
        if (other == this || !other->IsNavigable()) {
            continue;
        }
        const Vector3 toOther = WorldCentre(*other) - origin;
        const float along = Vector3::Dot(direction, toOther);
        if (along <= 0) {
            continue;
        }
        // Near and well-aligned controls win: one straight ahead at distance 10 scores 10 / 100 =
        // 0.1, one at 20 scores 0.05, and one 10 ahead and 10 aside scores 10 / 200 = 0.05. The
        // test on `along` has already ruled out a zero distance. On a tie the control enabled
        // earlier stays.
        const float score = along / toOther.SqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

Selectable* Selectable::Explicit(const Ref<Selectable>& target) const {
    Selectable* s = target.Get();
    return s && s->IsNavigable() ? s : nullptr;
}

Selectable* Selectable::Along(Vector3 localDirection, NavigationMode axisMode,
                              const Ref<Selectable>& explicitTarget) const {
    if (Navigation == NavigationMode::Explicit) {
        return Explicit(explicitTarget);
    }
    if (Navigation == NavigationMode::Automatic || Navigation == axisMode) {
        // The rotation turns the local direction into a world one, so "left" follows a rotated
        // control.
        return FindSelectable(GetTransform().Rotation() * localDirection);
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    return Along(Vector3::Left(), NavigationMode::Horizontal, SelectOnLeft);
}
Selectable* Selectable::FindSelectableOnRight() const {
    return Along(Vector3::Right(), NavigationMode::Horizontal, SelectOnRight);
}
Selectable* Selectable::FindSelectableOnUp() const {
    return Along(Vector3::Up(), NavigationMode::Vertical, SelectOnUp);
}
Selectable* Selectable::FindSelectableOnDown() const {
    return Along(Vector3::Down(), NavigationMode::Vertical, SelectOnDown);
}

void Selectable::Select() {
    // A request made while the system is already changing its selection is dropped, not queued.
    if (EventSystem* system = EventSystem::Current(); system && !system->AlreadySelecting()) {
        system->SetSelectedGameObject(&GetGameObject());
    }
}

void Selectable::Navigate(AxisEventData& eventData, Selectable* target) {
    if (target != nullptr) {
        eventData.SetSelectedObject(&target->GetGameObject());
        eventData.Use();
    }
}

void Selectable::OnMove(AxisEventData& eventData) {
    switch (eventData.moveDir) {
        case MoveDirection::Left:
            Navigate(eventData, FindSelectableOnLeft());
            break;
        case MoveDirection::Right:
            Navigate(eventData, FindSelectableOnRight());
            break;
        case MoveDirection::Up:
            Navigate(eventData, FindSelectableOnUp());
            break;
        case MoveDirection::Down:
            Navigate(eventData, FindSelectableOnDown());
            break;
        case MoveDirection::None:
            break;
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    if (IsInteractable() && Navigation != NavigationMode::None) {
        eventData.SetSelectedObject(&GetGameObject());
    }
    // Set even when the control is not interactable; CurrentSelectionState checks for that first.
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) {
        pointerDown_ = false;
    }
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
}

void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
}

}  // namespace engine
