/*
 * Draws a vision sensor's fill as a coloured bar. Awake builds the bar hidden, and each late
 * update calls Refresh, which reads the sensor, stores what is shown and then poses, colours or
 * hides the bar. Without a bar, Refresh returns early and leaves the stored values as they were.
 */
#include "game/ai/sensors/SuspicionMeter.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "game/ai/sensors/VisionSensor.h"

namespace Ostrel::AI::Sensor {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SuspicionMeter>("Ostrel.AI.Sensor.SuspicionMeter")
        .Base<engine::Behaviour>()
        .Field("Offset", &SuspicionMeter::Offset)
        .Field("Width", &SuspicionMeter::Width);
    return true;
}();

constexpr float kThickness = 0.05f;
constexpr float kDepth = 0.12f;
const engine::Color kFilling(1.0f, 0.7f, 0.1f, 1.0f);
const engine::Color kDetected(0.95f, 0.1f, 0.08f, 1.0f);

}  // namespace

void SuspicionMeter::Awake() {
    engine::GameObject& bar = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    bar.SetName("SuspicionMeter");
    bar.GetTransform().SetParent(&GetTransform(), false);
    bar.GetTransform().SetLocalPosition(Offset);
    // Unlit, so that a guard standing in the dark still shows its suspicion.
    material_ = std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Unlit/Color"));
    material_->SetMainColor(kFilling);
    if (auto* renderer = bar.GetComponent<engine::MeshRenderer>()) {
        renderer->SetSharedMaterial(material_);
        renderer->SetShadowCastingMode(engine::ShadowCastingMode::Off);
    }
    bar.SetActive(false);
    bar_ = engine::Ref<engine::GameObject>(bar);
}

// The sensor is cached and searched for again only when the Ref reads null, so one that is added
// later or replaced is still found.
VisionSensor* SuspicionMeter::Sensor() {
    if (VisionSensor* sensor = sensor_.Get()) {
        return sensor;
    }
    sensor_ = engine::Ref<VisionSensor>(GetComponentInChildren<VisionSensor>(true));
    return sensor_.Get();
}

void SuspicionMeter::Refresh() {
    engine::GameObject* bar = bar_.Get();
    if (bar == nullptr) {
        return;
    }
    const VisionSensor* sensor = Sensor();
    // A non-finite fill counts as empty, which keeps NaN out of the bar's scale.
    const float fill = sensor != nullptr && std::isfinite(sensor->NormalizedFill)
                           ? engine::Mathf::Clamp01(sensor->NormalizedFill)
                           : 0.0f;
    alarmed_ = sensor != nullptr && sensor->FirstDetectedPlayer.IsAlive();
    // A detection overrides the fill, so the bar is full and red even if the meter reads 0.
    shown_ = alarmed_ ? 1.0f : fill;
    if (shown_ <= 0.0f) {
        bar->SetActive(false);
        return;
    }
    engine::Transform& transform = bar->GetTransform();
    // Set in world space on every refresh, because the bar is a child and would otherwise turn
    // with the guard. Offset is added along the world axes for the same reason.
    transform.SetPosition(GetTransform().Position() + Offset);
    transform.SetRotation(engine::Quaternion::Identity());
    // Only the length varies: a fill of 0.25 at the default Width gives 0.8 x 0.25 = 0.2.
    transform.SetLocalScale({Width * shown_, kThickness, kDepth});
    if (material_) {
        material_->SetMainColor(alarmed_ ? kDetected : kFilling);
    }
    bar->SetActive(true);
}

}  // namespace Ostrel::AI::Sensor
