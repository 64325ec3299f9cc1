/*
 * Eases an image's colour between two values from the state of a touch stick. Start looks up the
 * image and the stick once; Update then derives a goal of 0 or 1, moves activity_ towards it and
 * recolours the image. ShootJoystickField replaces only the condition, so the fade is shared.
 */
#include "game/characters/controls/JoystickField.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/ui/Image.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/controls/Joystick.h"

namespace Ostrel::UI {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<JoystickField>("Ostrel.UI.JoystickField")
        .Base<engine::Behaviour>()
        .Field("Image", &JoystickField::Image, engine::kAuthored)
        .Field("InactiveColor", &JoystickField::InactiveColor, engine::kAuthored)
        .Field("ActiveColor", &JoystickField::ActiveColor, engine::kAuthored);
    engine::RegisterType<ShootJoystickField>("Ostrel.UI.ShootJoystickField").Base<JoystickField>();
    return true;
}();

}  // namespace

void JoystickField::Start() {
    // An image assigned beforehand wins; the lookup is only a fallback.
    if (!Image.IsAlive()) {
        if (engine::Image* own = GetGameObject().GetComponent<engine::Image>()) {
            Image = engine::Ref<engine::Image>(*own);
        }
    }
    if (Joystick* stick = GetGameObject().GetComponentInParent<Joystick>()) {
        joystick_ = engine::Ref<Joystick>(*stick);
    }
}

void JoystickField::Update() {
    engine::Image* image = Image.Get();
    const Joystick* stick = joystick_.Get();
    if (image == nullptr || stick == nullptr) {
        return;
    }
    const float target = stick->Pressed() && CheckActive() ? 1.0f : 0.0f;
    // The clamp keeps a long frame from overshooting. At 0.02 s the step is 0.2, so activity goes
    // 0, 0.2, 0.36 towards 1; a frame of 0.1 s or more lands on the target.
    const float step = engine::Mathf::Clamp01(engine::Time::UnscaledDeltaTime() * kFadeSpeed);
    activity_ = engine::Mathf::Lerp(activity_, target, step);
    image->SetColor(engine::Color::Lerp(InactiveColor, ActiveColor, activity_));
}

bool ShootJoystickField::CheckActive() const {
    // A missing player, arsenal or current weapon each counts as inactive, and the tests run in
    // that order so that no null is followed.
    CharacterController* player = CharacterController::LocalPlayer();
    Character::IArsenal* arsenal = player != nullptr ? player->Arsenal() : nullptr;
    return arsenal != nullptr && arsenal->CurrentWeapon() != nullptr;
}

}  // namespace Ostrel::UI
