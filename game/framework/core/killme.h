#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// A line-intersection probe for development scenes. Every frame it tests
// whether the segment from p1 ten metres along p1's forward direction
// crosses the segment of twenty metres centred on p2 along p2's right
// direction, and logs the answer ("True" or "False"). Without p1 or p2, or
// without the world layer's intersection test, it warns once, naming its
// object, and does nothing.
class killme final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> p1;
    engine::Ref<engine::Transform> p2;

    static constexpr float kLength = 10.0f;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override;

private:
    void WarnOnce(const char* problem);

    bool warned_ = false;
};
