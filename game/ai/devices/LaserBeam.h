#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class LineRenderer;
}

namespace Ostrel::AI::Controller {

// The visible beam of a laser tripwire, on a child of the laser. Every frame
// while enabled it casts the laser's ray (LaserRay) from its own object: the
// end is the nearest hit, or 1000 m along its forward axis without one; the
// dot (the first child, when there is one) sits 1 cm in front of the end and
// every line renderer among the beam's children gets the world points
// (origin, end). Main thread only.
//
// Authored type "Ostrel.AI.Controller.LaserBeam" (no fields).
class LaserBeam final : public engine::Behaviour {
public:
    // The beam's end as of its last frame (world metres).
    [[nodiscard]] engine::Vector3 End() const { return end_; }
    [[nodiscard]] const std::vector<engine::Ref<engine::LineRenderer>>& Lines() const {
        return _LaserLines;
    }

    // One frame's cast and drawing.
    void Draw();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    void Update() override { Draw(); }

private:
    void FindParts();

    engine::Ref<engine::Transform> _LaserDot;
    std::vector<engine::Ref<engine::LineRenderer>> _LaserLines;
    engine::Vector3 end_;
    bool partsFound_ = false;
};

}  // namespace Ostrel::AI::Controller
