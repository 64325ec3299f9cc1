#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

// A polyline drawn as a camera-facing strip: its points (in world space, or
// in the object's space when not UseWorldSpace), a width and a colour that
// run linearly from the start to the end, and rounded caps and corners
// with the given numbers of extra vertices. Needs at least two points to
// draw. Its bounds are the box of its points grown by the wider width.
//
// Authored fields: "positions", "useWorldSpace" (true), "loop" (false),
// "startWidth", "endWidth" (1), "startColor", "endColor" (white),
// "numCapVertices", "numCornerVertices" (0).
class LineRenderer final : public Renderer {
public:
    [[nodiscard]] int PositionCount() const { return static_cast<int>(positions_.size()); }
    // New points are at the origin; a negative count means 0.
    void SetPositionCount(int count);
    // Index 0..PositionCount()-1; another index is an error naming the
    // renderer and changes nothing (Get gives the origin).
    void SetPosition(int index, const Vector3& position);
    [[nodiscard]] Vector3 GetPosition(int index) const;
    // Replaces every point (the count follows).
    void SetPositions(std::span<const Vector3> positions);
    [[nodiscard]] const std::vector<Vector3>& Positions() const { return positions_; }

    [[nodiscard]] bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }
    [[nodiscard]] bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] float StartWidth() const { return startWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    [[nodiscard]] float EndWidth() const { return endWidth_; }
    void SetEndWidth(float width) { endWidth_ = width; }
    [[nodiscard]] Color StartColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    [[nodiscard]] Color EndColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }
    [[nodiscard]] int NumCapVertices() const { return numCapVertices_; }
    void SetNumCapVertices(int n) { numCapVertices_ = n < 0 ? 0 : n; }
    [[nodiscard]] int NumCornerVertices() const { return numCornerVertices_; }
    void SetNumCornerVertices(int n) { numCornerVertices_ = n < 0 ? 0 : n; }

    // The points in world space.
    [[nodiscard]] std::vector<Vector3> WorldPositions() const;

    [[nodiscard]] engine::Bounds GetBounds() const override;
    [[nodiscard]] bool HasGeometry() const override { return positions_.size() >= 2; }

private:
    static const bool kRegistered;

    std::vector<Vector3> positions_;
    bool useWorldSpace_ = true;
    bool loop_ = false;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
    std::int32_t numCapVertices_ = 0;
    std::int32_t numCornerVertices_ = 0;
};

}  // namespace engine
