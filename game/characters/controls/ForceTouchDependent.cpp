/*
 * Compares the authored flag with the pressure-touch state in Awake and makes the object active
 * when the two are equal, both true or both false.
 */
#include "game/characters/controls/ForceTouchDependent.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/characters/controls/ControlManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ForceTouchDependent>("ForceTouchDependent")
        .Base<engine::Behaviour>()
        .Field("WorkWithForceTouch", &ForceTouchDependent::WorkWithForceTouch, engine::kAuthored);
    return true;
}();

}  // namespace

void ForceTouchDependent::Awake() {
    GetGameObject().SetActive(WorkWithForceTouch == ControlManager::Has3DTouch());
}
