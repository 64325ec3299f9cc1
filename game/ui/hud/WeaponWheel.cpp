/*
 * Tracks how far the weapon wheel is revealed and changes the time scale while it is open.
 * SetReveal requests OpenTimeScale on opening and resets it on closing, and OnDestroy resets it
 * for a wheel destroyed while open. Other code asks through WeaponWheelLink whether the registered
 * instance is open.
 */
#include "game/ui/hud/WeaponWheel.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "game/characters/controls/WeaponWheelLink.h"
#include "game/framework/app/TimeScaleManager.h"

namespace {

// Without a wheel the answer is false.
bool WheelOpen() {
    const WeaponWheel* wheel = WeaponWheel::Instance();
    return wheel != nullptr && wheel->Active();
}

const bool kRegistered = [] {
    engine::RegisterType<WeaponWheel>("WeaponWheel")
        .Base<AbstractControl>()
        .Field("OpenTimeScale", &WeaponWheel::OpenTimeScale, engine::kAuthored);
    (void)WeaponWheelLink::IsOpen.Fill(&WheelOpen);
    return true;
}();

}  // namespace

void WeaponWheel::Awake() {
    // The first living wheel stays the instance; a later one only logs a warning.
    if (instance_.IsAlive() && instance_.Get() != this) {
        engine::Debug::LogWarningFormat(
            "WeaponWheel on {0}: the level already has a weapon wheel on {1}; this one is not "
            "asked",
            Name(), instance_->Name());
        return;
    }
    instance_ = engine::Ref<WeaponWheel>(*this);
}

void WeaponWheel::OnDestroy() {
    if (Active()) {
        TimeScaleManager::ResetTimeScale(GetGameObject());
    }
    // Only the registered wheel clears the reference, so destroying a duplicate leaves the real
    // one in place.
    if (instance_.Get() == this) {
        instance_ = {};
    }
}

void WeaponWheel::SetReveal(float reveal) {
    // The state is taken before and after the new value is stored, so a call that leaves the wheel
    // open, or leaves it closed, sends no time scale request.
    const bool wasOpen = Active();
    reveal_ = engine::Mathf::Clamp01(reveal);
    if (Active() && !wasOpen) {
        TimeScaleManager::RequestTimeScale(OpenTimeScale, GetGameObject(), 0);
    } else if (!Active() && wasOpen) {
        TimeScaleManager::ResetTimeScale(GetGameObject());
    }
}
