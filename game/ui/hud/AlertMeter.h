#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

// The least alert meter of the game display: it reads the level's security
// manager once every frame. The fill image's fill amount is the shown alert
// level (SecurityManager::AlertLevel, 0..1) and its colour AlertColor while
// the level is strictly above the manager's AlertTreshhold, else
// NormalColor. The meter's group is shown (alpha 1) while the level is above
// 0.01 and hidden (alpha 0) otherwise. When it starts, the Threshold mark is
// anchored at the threshold's place along the bar.
//
// Without a security manager the meter shows nothing; a missing fill image
// or group is a warning naming the meter's object, once, and the rest still
// works. Main thread only.
//
// Authored type "AlertMeter"; fields "fillImage" (Image), "Threshold"
// (RectTransform), "Group" (CanvasGroup), "NormalColor", "AlertColor".
class AlertMeter final : public engine::Behaviour {
public:
    static constexpr float kShowAbove = 0.01f;

    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::RectTransform> Threshold;
    engine::Ref<engine::CanvasGroup> Group;
    engine::Color NormalColor = engine::Color(1.0f, 0.85f, 0.2f, 1.0f);
    engine::Color AlertColor = engine::Color(0.9f, 0.15f, 0.1f, 1.0f);

    // Whether the meter is shown, as of the last frame.
    [[nodiscard]] bool Shown() const { return shown_; }

    void Start() override;
    void Update() override;
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

private:
    bool shown_ = false;
    bool warned_ = false;
};
