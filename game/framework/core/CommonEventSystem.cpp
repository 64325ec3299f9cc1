#include "game/framework/core/CommonEventSystem.h"

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/platform/Device.h"
#include "engine/scene/Instantiate.h"

namespace {

constexpr const char* kTemplatePath = "Prefabs/EventSystem";

const bool kRegistered = [] {
    engine::RegisterType<CommonEventSystem>("CommonEventSystem")
        .Field("pixelDragThresholdMM", &CommonEventSystem::pixelDragThresholdMM);
    return true;
}();

}  // namespace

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
    auto* events = copy.GetComponent<IInterfaceEventSystem>();
    if (events == nullptr) {
        engine::Debug::LogWarningFormat("{0} carries no interface event system", kTemplatePath);
        return;
    }
    events->MakeCurrent();
    events->SetPixelDragThreshold(
        DragThresholdPixels(system->pixelDragThresholdMM, engine::Device::Dpi()));
}
