/*
 * Stores the camera's shift weight and places the point; the default curve is a straight line, so
 * requests from 0 to 1 pass through unchanged.
 */
#include "game/characters/camera/CameraFocusPoint.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<CameraFocusPoint>("CameraFocusPoint")
        .Base<engine::Behaviour>()
        .Field("WeightMap", &CameraFocusPoint::WeightMap, engine::kAuthored);
    return true;
}();

}  // namespace

CameraFocusPoint::CameraFocusPoint() : WeightMap(engine::AnimationCurve::Linear(0, 0, 1, 1)) {}

void CameraFocusPoint::SetWeight(float weight) {
    // Clamped after the curve, so a curve value of 1.2 is stored as 1.
    _Weight = engine::Mathf::Clamp01(WeightMap.Evaluate(weight));
}

void CameraFocusPoint::SetDistance(float distance) {
    GetTransform().SetLocalPosition({0.0f, 0.0f, distance});
}
