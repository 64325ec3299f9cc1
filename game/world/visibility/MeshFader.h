#pragma once

#include <functional>

#include "engine/core/Behaviour.h"

namespace Ostrel {

// Hides and shows the renderers of its object and its children with a fade:
// the renderers' own materials take the float "_Alpha" from 1 to 0 over
// FadeTime seconds of scaled time and are then switched off; showing switches
// them on and fades back to 1. A new request replaces a running fade.
class MeshFader final : public engine::Behaviour {
public:
    // Seconds of a whole fade; 0 or less fades at once.
    float FadeTime = 0.5f;

    // Fades out (at once when `immediate`); `done` runs once the renderers
    // are off (at once when already hidden).
    void Hide(bool immediate, std::function<void()> done = {});
    void Show();

    // 1 fully shown, 0 hidden.
    [[nodiscard]] float Alpha() const { return alpha_; }
    [[nodiscard]] bool Hidden() const { return alpha_ <= 0.0f && target_ <= 0.0f; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override;

private:
    void Apply();
    void SetRenderersEnabled(bool enabled);

    float alpha_ = 1.0f;
    float target_ = 1.0f;
    std::function<void()> done_;
};

}  // namespace Ostrel
