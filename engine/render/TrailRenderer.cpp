/*
 * Keeps a time-limited list of world positions for a trail and reports the box around them.
 * LateUpdate first drops points older than time_, then may append the current position, so the
 * list stays oldest first. GetBounds reads that same list.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"

namespace engine {

const bool TrailRenderer::kRegistered = [] {
    RegisterType<TrailRenderer>("TrailRenderer")
        .Base<Renderer>()
        .Field("time", &TrailRenderer::time_)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance_)
        .Field("emitting", &TrailRenderer::emitting_)
        .Field("startWidth", &TrailRenderer::startWidth_)
        .Field("endWidth", &TrailRenderer::endWidth_)
        .Field("startColor", &TrailRenderer::startColor_)
        .Field("endColor", &TrailRenderer::endColor_);
    return true;
}();

void TrailRenderer::LateUpdate() {
    const double now = engine::Time::CurrentTimeAsDouble();
    std::erase_if(points_, [&](const Point& p) { return now - p.time > time_; });
    // Expiry has already run, so a trail that stops emitting still shrinks away.
    if (!emitting_) {
        return;
    }
    const Vector3 here = GetTransform().Position();
    // At 0.04 a frame and a minimum of 0.1, every third frame adds a point.
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance_) {
        points_.push_back({here, now});
    }
}

Bounds TrailRenderer::GetBounds() const {
    if (points_.empty()) {
        return {GetTransform().Position(), Vector3::Zero()};
    }
    Bounds box(points_.front().position, Vector3::Zero());
    for (const Point& p : points_) {
        box.Encapsulate(p.position);
    }
    // Abs keeps a negative width from shrinking the box.
    box.Expand(Mathf::Max(Mathf::Abs(startWidth_), Mathf::Abs(endWidth_)));
    return box;
}

}  // namespace engine
