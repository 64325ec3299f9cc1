/*
 * Shows the name of a guard's current state as screen text above it, for debugging. Awake builds a
 * canvas object with one text child and leaves the text inactive. Refresh then decides on each
 * call whether the label is wanted and can be placed, and updates text and position before showing
 * it. The canvas is a separate scene object held through references, so OnDestroy has to remove
 * it, and the other methods allow for it being gone.
 */
#include "game/ai/tree_tasks/GuardStateLabel.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ai/controllers/AIGuardController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<GuardStateLabel>("GuardStateLabel")
        .Base<engine::Behaviour>()
        .Field("Show", &GuardStateLabel::Show)
        .Field("Offset", &GuardStateLabel::Offset)
        .Field("FontSize", &GuardStateLabel::FontSize);
    return true;
}();

// The label's box in screen pixels; the text is centred in it.
constexpr float kWidth = 240.0f;
// With an unscaled canvas, a screen point of (400, 300) gives a box from 280 to 520 across and 300
// to 328 up.
constexpr float kHeight = 28.0f;

}  // namespace

void GuardStateLabel::Awake() {
    engine::GameObject& self = GetGameObject();
    engine::World& world = self.GetWorld();
    engine::GameObject& root =
        world.CreateGameObject(self.Name() + " state label", self.GetScene());
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>().SortingOrder = 50;
    engine::GameObject& label = world.CreateGameObject("State", self.GetScene());
    // The root is not parented to the guard, so the guard's own movement and rotation do not carry
    // over to the label.
    label.GetTransform().SetParent(&root.GetTransform(), false);
    auto& rect = label.AddComponent<engine::RectTransform>();
    // Both anchors sit in the lower left corner, so the anchored position can be given directly as
    // screen coordinates. The pivot puts the middle of the box's bottom edge on that point.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({kWidth, kHeight});
    auto& text = label.AddComponent<engine::Text>();
    // The size is copied once here; Show and Offset are read again on each Refresh.
    text.FontSize = FontSize;
    text.Alignment = engine::TextAnchor::MiddleCenter;
    text.RaycastTarget = false;
    canvas_ = engine::Ref<engine::GameObject>(root);
    text_ = engine::Ref<engine::GameObject>(label);
    label.SetActive(false);
}

void GuardStateLabel::OnDestroy() {
    if (engine::GameObject* root = canvas_.Get()) {
        GetGameObject().GetWorld().Destroy(root);
    }
}

engine::Text* GuardStateLabel::Label() const {
    engine::GameObject* label = text_.Get();
    return label != nullptr ? label->GetComponent<engine::Text>() : nullptr;
}

void GuardStateLabel::SetShown(bool shown) {
    shown_ = shown;
    // The active flag is touched only on a change, as Refresh calls this every time.
    if (engine::GameObject* label = text_.Get(); label != nullptr && label->ActiveSelf() != shown) {
        label->SetActive(shown);
    }
}

void GuardStateLabel::Refresh() {
    // Every guard asks every frame, and the label is off unless debugging:
    // the flags are read before anything is looked up.
    if (!guard_.IsAlive()) {
        guard_ = engine::Ref<AIGuardController>(GetComponent<AIGuardController>());
    }
    const AIGuardController* guard = guard_.Get();
    if (guard == nullptr || !(Show || guard->DebugMe)) {
        SetShown(false);
        return;
    }
    engine::Text* text = Label();
    const engine::Camera* camera = engine::Camera::Main();
    if (text == nullptr || camera == nullptr) {
        SetShown(false);
        return;
    }
    const engine::Vector3 screen = camera->WorldToScreenPoint(GetTransform().Position() + Offset);
    // A point behind the camera can still project to coordinates inside the screen, so depth has
    // to be tested separately.
    if (screen.z <= 0.0f) {
        SetShown(false);
        return;
    }
    // Text and position are set while the label may still be hidden, so it never appears with the
    // previous state or place.
    text->SetText(GuardStateName(guard->State()));
    if (auto* rect = text->GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition({screen.x, screen.y});
    }
    SetShown(true);
}
