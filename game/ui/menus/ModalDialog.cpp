/*
 * Tells other code, through a slot of InterfaceLink filled at static initialisation, whether the
 * dialog's object is active in the hierarchy; before the dialog's Awake and after its destruction
 * the answer is false.
 */
#include "game/ui/menus/ModalDialog.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/framework/app/InterfaceLink.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ModalDialog>("ModalDialog").Base<engine::Behaviour>();
    InterfaceLink::ModalDialogActive.Fill(&ModalDialog::ObjectActive);
    return true;
}();

}  // namespace

void ModalDialog::Awake() {
    instance_ = engine::Ref<ModalDialog>(this);
}

bool ModalDialog::ObjectActive() {
    const ModalDialog* dialog = Instance();
    return dialog != nullptr && dialog->GetGameObject().ActiveInHierarchy();
}
