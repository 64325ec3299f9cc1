/*
 * Keeps one shared manager so that static calls can reach the selection frame: Awake stores the
 * newest instance, and SetIsActive and IsActive look it up on each call. Registration also hands
 * SetIsActive to InterfaceLink, through which other code can toggle the frame.
 */
#include "game/ui/navigation/UISelectionFrameManager.h"

#include "engine/assets/TypeRegistry.h"
#include "game/framework/app/InterfaceLink.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<UISelectionFrameManager>("UISelectionFrameManager")
        .Base<engine::Behaviour>()
        .Field("Frame", &UISelectionFrameManager::Frame);
    InterfaceLink::SetSelectionFrameActive.Fill(&UISelectionFrameManager::SetIsActive);
    return true;
}();

}  // namespace

void UISelectionFrameManager::Awake() {
    instance_ = engine::Ref<UISelectionFrameManager>(this);
}

void UISelectionFrameManager::SetIsActive(bool active) {
    if (const UISelectionFrameManager* manager = Instance()) {
        if (engine::GameObject* frame = manager->Frame.Get()) {
            frame->SetActive(active);
        }
    }
}

// A missing manager and an unset Frame both read as inactive.
bool UISelectionFrameManager::IsActive() {
    const UISelectionFrameManager* manager = Instance();
    const engine::GameObject* frame = manager != nullptr ? manager->Frame.Get() : nullptr;
    return frame != nullptr && frame->ActiveSelf();
}
