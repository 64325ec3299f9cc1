/*
 * Fades icons in and out according to the state of the local player. The base class finds the
 * canvas group in Start and moves its alpha in Update, while the subclasses supply only the Shown
 * condition. The group's alpha is itself the fade state, so other code that writes it shifts the
 * fade.
 */
#include "game/characters/controls/JoystickIcon.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/interaction/InteractionController.h"

namespace Ostrel::UI {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<JoystickIcon>("Ostrel.UI.JoystickIcon").Base<engine::Behaviour>();
    engine::RegisterType<SilentKillJoystickIcon>("Ostrel.UI.SilentKillJoystickIcon")
        .Base<JoystickIcon>();
    engine::RegisterType<InteractJoystickIcon>("Ostrel.UI.InteractJoystickIcon")
        .Base<JoystickIcon>();
    engine::RegisterType<AimJoystickHandle>("Ostrel.UI.AimJoystickHandle").Base<JoystickIcon>();
    return true;
}();

// Null when the player's object has no interaction controller, so callers must test the result.
const Character::Interaction::InteractionController* InteractionOf(
    const CharacterController& player) {
    return player.GetGameObject().GetComponent<Character::Interaction::InteractionController>();
}

bool HoldsWeapon(CharacterController& player) {
    Character::IArsenal* arsenal = player.Arsenal();
    return arsenal != nullptr && arsenal->CurrentWeapon() != nullptr;
}

}  // namespace

void JoystickIcon::Start() {
    if (engine::CanvasGroup* group = GetGameObject().GetComponent<engine::CanvasGroup>()) {
        group_ = engine::Ref<engine::CanvasGroup>(*group);
        // Hides the icon whatever alpha the group was authored with.
        group->SetAlpha(0.0f);
    }
}

void JoystickIcon::Update() {
    engine::CanvasGroup* group = group_.Get();
    CharacterController* player = CharacterController::LocalPlayer();
    // Without a player the alpha stays where it was; the icon does not fade out.
    if (group == nullptr || player == nullptr) {
        return;
    }
    const float target = Shown(*player) ? 1.0f : 0.0f;
    const float step = engine::Mathf::Clamp01(engine::Time::UnscaledDeltaTime() * kFadeSpeed);
    // Each frame covers a share of the remaining distance, so the fade slows near its end. With
    // frames of 0.05 s the step is 0.5 and alpha goes 0, 0.5, 0.75 towards 1.
    group->SetAlpha(engine::Mathf::Lerp(group->GetAlpha(), target, step));
}

bool SilentKillJoystickIcon::Shown(CharacterController& player) const {
    return player.CanPerformSilentKill();
}

bool InteractJoystickIcon::Shown(CharacterController& player) const {
    const auto* interaction = InteractionOf(player);
    return interaction != nullptr && interaction->SelectedObject() != nullptr;
}

bool AimJoystickHandle::Shown(CharacterController& player) const {
    const auto* interaction = InteractionOf(player);
    // Either condition is enough: an unarmed player with a target still gets the knob, and without
    // an interaction controller the weapon alone decides.
    return HoldsWeapon(player) || (interaction != nullptr && interaction->HitTarget() != nullptr);
}

}  // namespace Ostrel::UI
