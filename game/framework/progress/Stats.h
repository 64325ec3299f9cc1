#pragma once

// A development frame-time overlay: every frame it rebuilds the circle of the
// scene object "Circle" and shows "miliseconds: " and the real time the last
// frame took, in its own text.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class Stats final : public engine::Behaviour {
protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::GameObject> circle_;
    float lastRealTime_ = 0.0f;
};
