#pragma once

#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

// A ribbon left behind a moving object: after every frame's updates, while
// emitting, the object's world position is recorded when it has moved at
// least MinVertexDistance from the last point; points older than Time
// seconds (scaled) fade out and are dropped. Width and colour run from the
// newest point (start) to the oldest (end).
//
// Authored fields: "time" (5 s), "minVertexDistance" (0.1 m), "emitting"
// (true), "startWidth", "endWidth" (1), "startColor", "endColor" (white).
class TrailRenderer final : public Renderer {
public:
    struct Point {
        Vector3 position;
        double time = 0;  // scaled seconds when it was recorded
    };

    [[nodiscard]] float Time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    [[nodiscard]] float MinVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float metres) { minVertexDistance_ = metres; }
    [[nodiscard]] bool Emitting() const { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }
    [[nodiscard]] float StartWidth() const { return startWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    [[nodiscard]] float EndWidth() const { return endWidth_; }
    void SetEndWidth(float width) { endWidth_ = width; }
    [[nodiscard]] Color StartColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    [[nodiscard]] Color EndColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }

    // Oldest first.
    [[nodiscard]] const std::vector<Point>& Points() const { return points_; }
    void Clear() { points_.clear(); }

    [[nodiscard]] engine::Bounds GetBounds() const override;
    [[nodiscard]] bool HasGeometry() const override { return !points_.empty(); }
    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::Late; }

protected:
    void LateUpdate() override;

private:
    static const bool kRegistered;

    float time_ = 5.0f;
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
    std::vector<Point> points_;
};

}  // namespace engine
