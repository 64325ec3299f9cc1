#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The yes/no dialog. Its object is active from the moment a dialog is shown
// until the answered dialog has faded out; the level driver refuses to pause
// meanwhile.
class ModalDialog final : public engine::Behaviour {
public:
    // The dialog, once its object was first active; empty once destroyed.
    [[nodiscard]] static ModalDialog* Instance() { return instance_.Get(); }
    // The dialog's object is active.
    [[nodiscard]] static bool ObjectActive();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;

private:
    static inline engine::Ref<ModalDialog> instance_;
};
