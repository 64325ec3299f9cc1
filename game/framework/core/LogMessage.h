#pragma once

#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/ui/Text.h"

// A line of text that fades out and then removes its object. Its alpha
// follows AC over scaled time (so it holds still while the time scale is 0);
// once the time of AC's last key has passed, the object is destroyed at the
// end of that frame.
class LogMessage final : public engine::Behaviour {
public:
    // The alpha over seconds; by default from 1 at 0 s straight down to 0 at 1 s.
    engine::AnimationCurve AC = engine::AnimationCurve::Linear(0, 1, 1, 0);
    // The text's colour when the component was created.
    engine::Color C = engine::Color::White();
    // Seconds until the object goes: the time of AC's last key.
    float AnimDuration = 0;
    // Scaled seconds since the component was created.
    float elapsed = 0;

    // Shows `text` in the line.
    void DisplayMessage(std::string text);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    // Finds the text on its object (a warning naming the object when there is
    // none: the line still goes when its time is up).
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Text> me;
    bool leaving_ = false;
};
