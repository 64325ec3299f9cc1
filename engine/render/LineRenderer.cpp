/*
 * Keeps the points of a line in the space they were given in and converts them to world space on
 * request. WorldPositions makes that choice in one place, and GetBounds builds on it, so the box
 * follows both the points and the object's transform. Access by index goes through CheckPoint,
 * which logs an error instead of touching memory outside the list.
 */
#include "engine/render/LineRenderer.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"

namespace engine {

const bool LineRenderer::kRegistered = [] {
    RegisterType<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Field("positions", &LineRenderer::positions_)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace_)
        .Field("loop", &LineRenderer::loop_)
        .Field("startWidth", &LineRenderer::startWidth_)
        .Field("endWidth", &LineRenderer::endWidth_)
        .Field("startColor", &LineRenderer::startColor_)
        .Field("endColor", &LineRenderer::endColor_)
        .Field("numCapVertices", &LineRenderer::numCapVertices_)
        .Field("numCornerVertices", &LineRenderer::numCornerVertices_);
    return true;
}();

void LineRenderer::SetPositionCount(int count) {
    // The sign is tested before the cast, since -1 as a size_t would ask for an enormous list.
    // Shrinking drops points from the end and keeps the rest.
    positions_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

namespace {

// Whether `index` names a point of `line`; an error naming the line when not.
bool CheckPoint(const LineRenderer& line, int index) {
    if (index >= 0 && index < line.PositionCount()) {
        return true;
    }
    Debug::LogErrorFormat("LineRenderer '{0}': point {1} is outside 0..{2}", line.Name(), index,
                          line.PositionCount() - 1);
    return false;
}

}  // namespace

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (CheckPoint(*this, index)) {
        // The cast relies on CheckPoint having ruled out negative indices.
        positions_[static_cast<std::size_t>(index)] = position;
    }
}

Vector3 LineRenderer::GetPosition(int index) const {
    return CheckPoint(*this, index) ? positions_[static_cast<std::size_t>(index)] : Vector3::Zero();
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    positions_.assign(positions.begin(), positions.end());
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace_) {
        return positions_;
    }
    // The matrix is fetched once for the whole list, so every point is moved by the same
    // transform.
    const Matrix4x4 m = LocalToWorldMatrix();
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    for (const Vector3& p : positions_) {
        out.push_back(m.MultiplyPoint3x4(p));
    }
    return out;
}

Bounds LineRenderer::GetBounds() const {
    const std::vector<Vector3> points = WorldPositions();
    if (points.empty()) {
        // A line without points still needs a place, so it gets a box of zero size at the object's
        // position, even in world-space mode.
        return {GetTransform().Position(), Vector3::Zero()};
    }
    // Started from the first point; a box started at the origin would take the origin in even for
    // a line far away from it.
    Bounds box(points.front(), Vector3::Zero());
    for (const Vector3& p : points) {
        box.Encapsulate(p);
    }
    // Absolute values make a negative width count by its size: widths -3 and 1 grow the box by 3,
    // not 1.
    box.Expand(Mathf::Max(Mathf::Abs(startWidth_), Mathf::Abs(endWidth_)));
    return box;
}

}  // namespace engine
