/*
 * Keeps the level's panel switcher as a component reference, checked for its interface on
 * registration and cast back on each request, so callers must accept null.
 */
#include "game/framework/app/InterfaceLink.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

void InterfaceLink::RegisterPanels(engine::Component& panels) {
    if (dynamic_cast<IUIManager*>(&panels) == nullptr) {
        engine::Debug::LogErrorFormat("{0}: only a panel switcher can be registered",
                                      panels.GetGameObject().Name());
        return;
    }
    panels_ = engine::Ref<engine::Component>(&panels);
}

IUIManager* InterfaceLink::Panels() {
    return dynamic_cast<IUIManager*>(panels_.Get());
}

// The seam is tested before it is called.
bool InterfaceLink::DialogActive() {
    return ModalDialogActive && ModalDialogActive();
}
