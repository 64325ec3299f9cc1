#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace Ostrel::AI::Sensor {

class VisionSensor;

// A guard's suspicion shown over its head in the window: a flat bar whose
// length follows the vision sensor's NormalizedFill (0..1 of Width), amber
// while the meter fills and red once the player is detected; hidden while
// the meter is empty. It reads the first vision sensor on its object or a
// child; without one the bar stays hidden. The bar is a child object
// "SuspicionMeter" made when the component wakes, kept level and along the
// world's x axis so that it reads the same from every side; it has no
// collider, so no query sees it.
//
// Authored type "Ostrel.AI.Sensor.SuspicionMeter"; fields "Offset" (metres
// above the object's origin), "Width" (metres at a full meter).
class SuspicionMeter final : public engine::Behaviour {
public:
    engine::Vector3 Offset{0.0f, 2.25f, 0.0f};
    float Width = 0.8f;

    // The bar, or null before the component woke (or once destroyed).
    [[nodiscard]] engine::GameObject* Bar() const { return bar_.Get(); }
    // The bar's fraction of Width at the last refresh, 0..1.
    [[nodiscard]] float Shown() const { return shown_; }
    // Whether the bar showed a detection at the last refresh.
    [[nodiscard]] bool Alarmed() const { return alarmed_; }
    // Brings the bar up to date with the sensor (done every late update).
    void Refresh();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void Awake() override;
    void LateUpdate() override { Refresh(); }

private:
    [[nodiscard]] VisionSensor* Sensor();

    engine::Ref<engine::GameObject> bar_;
    engine::Ref<VisionSensor> sensor_;
    std::shared_ptr<engine::Material> material_;
    float shown_ = 0.0f;
    bool alarmed_ = false;
};

}  // namespace Ostrel::AI::Sensor
