#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

class AIGuardController;

namespace engine {
class Text;
}

// A development aid: the name of the guard's State written over its head in
// the window, while the label's Show or the guard controller's DebugMe is
// set. The label is a screen overlay of its own (a root canvas object made
// when the component wakes, in the guard's scene, destroyed with it) placed
// each late update where the main camera sees Offset above the guard; it is
// hidden while neither flag is set, without a main camera, or while the
// point is behind the camera.
//
// Authored type "GuardStateLabel"; fields "Show", "Offset" (metres above the
// object's origin), "FontSize" (pixels).
class GuardStateLabel final : public engine::Behaviour {
public:
    bool Show = false;
    engine::Vector3 Offset{0.0f, 2.6f, 0.0f};
    int FontSize = 16;

    // The text widget, or null before the component woke (or once destroyed).
    [[nodiscard]] engine::Text* Label() const;
    // Whether the label showed at the last refresh.
    [[nodiscard]] bool Shown() const { return shown_; }
    // Brings the label up to date (done every late update).
    void Refresh();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void Awake() override;
    void LateUpdate() override { Refresh(); }
    void OnDestroy() override;

private:
    void SetShown(bool shown);

    engine::Ref<engine::GameObject> canvas_;
    engine::Ref<engine::GameObject> text_;
    engine::Ref<AIGuardController> guard_;
    bool shown_ = false;
};
