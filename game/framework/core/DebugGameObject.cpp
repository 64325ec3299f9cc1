/*
 * Switches the whole object off as the component wakes unless this is a development build, which
 * takes the object's other components with it.
 */
#include "game/framework/core/DebugGameObject.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DebugGameObject>("DebugGameObject").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void DebugGameObject::Awake() {
    if (!engine::Application::IsDevelopmentBuild()) {
        GetGameObject().SetActive(false);
    }
}
