/*
 * Tracks the enabled event systems and the selected object, and passes each frame's input to the
 * InputModule. Current reads a shared list that OnEnable and OnDisable maintain, with the newest
 * at the back. Selection changes and the Send methods deliver through ExecuteEvents, while
 * RaycastAll merges the hits of the ray casters into one ordered list.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/UiService.h"

namespace engine {
namespace {

// Enabled event systems, the most recently enabled last.
std::vector<Ref<EventSystem>>& EnabledSystems() {
    static std::vector<Ref<EventSystem>> enabled;
    return enabled;
}

}  // namespace

GameObject* BaseEventData::SelectedObject() const {
    // Event data without a system reports no selection, and setting one through it does nothing.
    return system_ ? system_->CurrentSelectedGameObject() : nullptr;
}

void BaseEventData::SetSelectedObject(GameObject* object) {
    if (system_) {
        system_->SetSelectedGameObject(object);
    }
}

EventSystem::EventSystem() : module_(std::make_unique<InputModule>(*this)) {}

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() {
    auto& enabled = EnabledSystems();
    // Drops references to destroyed systems first, so the back of the list is a live one.
    std::erase_if(enabled, [](const Ref<EventSystem>& r) { return !r.IsAlive(); });
    return enabled.empty() ? nullptr : enabled.back().Get();
}

void EventSystem::OnEnable() {
    (void)UiService::Of(GetGameObject().GetWorld());
    // Removed before being added again, so a system appears once and re-enabling moves it to the
    // back, making it current.
    std::erase(EnabledSystems(), Ref<EventSystem>(this));
    EnabledSystems().emplace_back(this);
}

void EventSystem::OnDisable() {
    module_->Release();
    std::erase(EnabledSystems(), Ref<EventSystem>(this));
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // Blocks re-entry: a handler that changed the selection here would have its choice overwritten
    // or nest another round of events.
    if (selecting_) {
        Debug::LogWarningFormat(
            "Interface selection of \"{0}\" ignored: asked for while the selection changes",
            object ? object->Name() : std::string("nothing"));
        return;
    }
    if (object == selected_.Get()) {
        return;
    }
    selecting_ = true;
    BaseEventData data(this);
    // The old object is still the current selection while its deselect handlers run; select
    // handlers already see the new one. A null on either side is skipped by Execute.
    ExecuteEvents::Execute<IDeselectHandler>(selected_.Get(), data, &IDeselectHandler::OnDeselect);
    selected_ = Ref<GameObject>(object);
    ExecuteEvents::Execute<ISelectHandler>(object, data, &ISelectHandler::OnSelect);
    selecting_ = false;
}

void EventSystem::RaycastAll(Vector2 position, std::vector<RaycastResult>& results) const {
    results.clear();
    for (GraphicRaycaster* raycaster : GraphicRaycaster::Instances()) {
        raycaster->Raycast(position, results);
    }
    // Higher canvases come first, then greater depth. The stable sort keeps the order in which
    // hits were gathered when both are equal.
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) {
                         if (a.sortingOrder != b.sortingOrder) {
                             return a.sortingOrder > b.sortingOrder;
                         }
                         return a.depth > b.depth;
                     });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    return module_->IsPointerOver(pointerId);
}

void EventSystem::SetDragThresholdMillimetres(float millimetres) {
    float dpi = Device::Dpi();
    // Also catches a NaN density. Example: 5 mm at 96 dpi is 5 / 25.4 * 96 = 18.9, which rounds to
    // 19 pixels.
    if (!(dpi > 0)) {
        dpi = 96;
    }
    const float pixels = millimetres / 25.4f * dpi;
    // A result that is not finite leaves the old threshold in place.
    PixelDragThreshold = std::isfinite(pixels) ? std::max(1, static_cast<int>(std::lround(pixels)))
                                               : PixelDragThreshold;
}

bool EventSystem::SendSubmit(GameObject* target) {
    BaseEventData data(this);
    return ExecuteEvents::Execute<ISubmitHandler>(target, data, &ISubmitHandler::OnSubmit);
}

bool EventSystem::SendCancel(GameObject* target) {
    BaseEventData data(this);
    return ExecuteEvents::Execute<ICancelHandler>(target, data, &ICancelHandler::OnCancel);
}

void EventSystem::Process() {
    const InputSystem* input = InputSystem::Current();
    if (input == nullptr || !IsActiveAndEnabled()) {
        return;
    }
    // Unscaled time keeps the repeat of held navigation independent of the game's time scale.
    module_->Process(input->State(), GetGameObject().GetWorld().GetClock().UnscaledTime());
}

}  // namespace engine
