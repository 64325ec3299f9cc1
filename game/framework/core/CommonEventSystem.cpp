/*
 * Creates the kept event system from its template and tunes how far a pointer must move to count
 * as a drag. Initialize copies the template, marks the copy to outlive scene loads, makes its
 * event system current and then turns the millimetre threshold into pixels for this screen.
 */
#include "game/framework/core/CommonEventSystem.h"

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/EventSystem.h"

namespace {

constexpr const char* kTemplatePath = "Prefabs/EventSystem";

const bool kRegistered = [] {
    engine::RegisterType<CommonEventSystem>("CommonEventSystem")
        .Field("pixelDragThresholdMM", &CommonEventSystem::pixelDragThresholdMM);
    return true;
}();

// The current event system is the one enabled most recently, so enabling it
// (again) puts it in front of any other.
void MakeCurrent(engine::EventSystem& events) {
    if (engine::EventSystem::Current() == &events) {
        return;
    }
    // An already enabled system is switched off first, so that the next call is a real change from
    // disabled to enabled.
    events.SetEnabled(false);
    events.SetEnabled(true);
    if (engine::EventSystem::Current() != &events) {
        engine::Debug::LogWarningFormat(
            "{0}: the event system could not be made current (its object is inactive)",
            kTemplatePath);
    }
}

}  // namespace

// An inch is 25.4 mm, so 2 mm at 320 dpi is 25.197 and gives 25 pixels. The halves-to-even rule
// comes from nearbyint under the default rounding mode.
int CommonEventSystem::DragThresholdPixels(float millimetres, float dpi) {
    return static_cast<int>(std::nearbyint(millimetres * dpi / 25.4f));
}

void CommonEventSystem::Initialize() {
    if (Instance() != nullptr) {
        return;
    }
    const auto prefab = engine::Resources::Load<engine::Template>(kTemplatePath);
    if (!prefab) {
        return;
    }
    engine::World& world = engine::World::Current();
    engine::GameObject& copy = engine::Instantiate(*prefab);
    world.DontDestroyOnLoad(copy);
    CommonEventSystem* system = copy.GetComponent<CommonEventSystem>();
    if (system == nullptr) {
        engine::Debug::LogWarningFormat("{0} carries no CommonEventSystem", kTemplatePath);
        return;
    }
    auto* events = copy.GetComponent<engine::EventSystem>();
    if (events == nullptr) {
        engine::Debug::LogWarningFormat("{0} carries no interface event system", kTemplatePath);
        return;
    }
    MakeCurrent(*events);
    // The threshold is set even when MakeCurrent could only warn.
    events->PixelDragThreshold =
        DragThresholdPixels(system->pixelDragThresholdMM, engine::Device::Dpi());
}
