/*
 * Fades the button and gates its touches by HologramManager's Locked flag, and passes presses on
 * to the manager. Awake hides the button, and Update then drives it towards the manager's state.
 * Without a manager, Update leaves the canvas group as it is and presses do nothing.
 */
#include "game/characters/hologram/HologramButton.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "game/characters/hologram/HologramManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<HologramButton>("HologramButton").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void HologramButton::Awake() {
    _CanvasGroup =
        engine::Ref<engine::CanvasGroup>(GetGameObject().GetComponent<engine::CanvasGroup>());
    engine::CanvasGroup* group = _CanvasGroup.Get();
    if (group == nullptr) {
        engine::Debug::LogWarningFormat("HologramButton on {0}: no CanvasGroup on the object",
                                        Name());
        return;
    }
    group->SetAlpha(0.0f);
    group->Interactable = false;
    group->BlocksRaycasts = false;
}

void HologramButton::Update() {
    const HologramManager* manager = HologramManager::Instance();
    engine::CanvasGroup* group = _CanvasGroup.Get();
    if (manager == nullptr || group == nullptr) {
        return;
    }
    _TargetAplha = manager->Locked ? 0.0f : 1.0f;
    // Unscaled time keeps the fade going at time scale 0. At 0.02 s a frame the step is 0.08, so
    // from 0 the opacity goes to 0.08, then 0.1536.
    group->SetAlpha(engine::Mathf::Lerp(group->GetAlpha(), _TargetAplha,
                                        FadeRate * engine::Time::UnscaledDeltaTime()));
    // Touches follow Locked at once, not the opacity, so a button that is still fading out no
    // longer takes them.
    group->Interactable = !manager->Locked;
    group->BlocksRaycasts = !manager->Locked;
}

void HologramButton::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    if (HologramManager* manager = HologramManager::Instance()) {
        manager->StartHologram();
    }
}

void HologramButton::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    // StopHologram returns when the view is off, so a release after a refused press changes
    // nothing.
    if (HologramManager* manager = HologramManager::Instance()) {
        manager->StopHologram();
    }
}
