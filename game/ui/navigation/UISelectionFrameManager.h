#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// The gamepad selection frame's manager, on the persistent object
// "Service": it shows or hides the frame that follows the selected control.
class UISelectionFrameManager final : public engine::Behaviour {
public:
    // The frame's object (authored or set when the frame is made); none
    // until a frame exists.
    engine::Ref<engine::GameObject> Frame;

    [[nodiscard]] static UISelectionFrameManager* Instance() { return instance_.Get(); }
    // Shows or hides the frame; nothing when no frame exists.
    static void SetIsActive(bool active);
    [[nodiscard]] static bool IsActive();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;

private:
    static inline engine::Ref<UISelectionFrameManager> instance_;
};
