/*
 * Answers whether a point lies in a polygonal zone and where a segment crosses its outline. Awake
 * enters the zone in a shared registry, which GetZone searches, and prepares its triangles.
 * Contains works on those triangles while IntersectionPoint walks the outline points, so the two
 * must describe the same shape. Queries are brought into the zone's local space and flattened to x
 * and z; crossing points go back to world space at the zone's height.
 */
#include "game/ai/zones/PolygonZone.h"

#include <algorithm>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ai/zones/ZoneTriangulation.h"

namespace {

using engine::Vector3;
using Classify = PolygonZone::ClassifyOrientation;

// Holds plain pointers without owning them: a zone enters in Awake and must leave in OnDestroy, or
// GetZone would follow a dangling pointer.
std::vector<PolygonZone*>& Registry() {
    static std::vector<PolygonZone*> instances;
    return instances;
}

const bool kRegistered = [] {
    engine::RegisterType<PolygonZone::Triangle>("PolygonZone.Triangle")
        .Field("pointA", &PolygonZone::Triangle::pointA)
        .Field("pointB", &PolygonZone::Triangle::pointB)
        .Field("pointC", &PolygonZone::Triangle::pointC);
    engine::RegisterType<PolygonZone>("PolygonZone")
        .Base<engine::Behaviour>()
        .Field("color", &PolygonZone::color)
        .Field("height", &PolygonZone::height)
        .Field("polygonPoints", &PolygonZone::polygonPoints)
        .Field("polygonTriangles", &PolygonZone::polygonTriangles)
        .Field("gameObjectName", &PolygonZone::gameObjectName)
        .Field("DrawDebug", &PolygonZone::DrawDebug);
    return true;
}();

// side(Q; O, d) of the crossing test.
float Side(const Vector3& q, const Vector3& o, const Vector3& d) {
    // Cross product of d and q - o in the x/z plane: zero on the line, with opposite signs on its
    // two sides. For o at the origin and d = (1, 0), a q at z = 1 gives 1 and one at z = -1 gives
    // -1.
    return (q.z - o.z) * d.x - (q.x - o.x) * d.z;
}

bool Same(const Vector3& a, const Vector3& b) {
    // The limit is on the squared distance, so points closer than about 0.00001 units count as
    // equal.
    return (a - b).SqrMagnitude() < 1e-10f;
}

}  // namespace

const std::vector<PolygonZone*>& PolygonZone::Instances() {
    return Registry();
}

PolygonZone* PolygonZone::GetZone(const Vector3& point) {
    // Where zones overlap, the one that woke first wins.
    for (PolygonZone* zone : Registry()) {
        if (zone->Contains(point)) {
            return zone;
        }
    }
    return nullptr;
}

void PolygonZone::Awake() {
    Registry().push_back(this);
    registered_ = true;
    PrepareTriangles();
}

void PolygonZone::OnDestroy() {
    if (registered_) {
        auto& instances = Registry();
        instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
        registered_ = false;
    }
}

void PolygonZone::PrepareTriangles() {
    const std::string& name = GetGameObject().Name();
    // Authored triangles take precedence; the outline is triangulated only when there are none.
    if (polygonTriangles.empty()) {
        if (polygonPoints.empty()) {
            return;
        }
        std::string error;
        if (!TriangulateZone(polygonPoints, polygonTriangles, error)) {
            engine::Debug::LogError("PolygonZone '" + name + "': cannot triangulate its outline (" +
                                    error + "); the zone contains nothing");
        }
        // Generated triangles skip the winding pass below, so TriangulateZone has to deliver them
        // counter-clockwise.
        return;
    }
    for (Triangle& triangle : polygonTriangles) {
        if (!IsCounterClockwise(triangle)) {
            // IsTriangleContainsPoint rejects anything to the right of an edge, so a clockwise
            // triangle would refuse its own interior. Swapping two corners reverses the winding
            // and keeps the area: (0,0), (0,1), (1,0) in x/z has cross product -1, and +1 after
            // the swap.
            std::swap(triangle.pointB, triangle.pointC);
            engine::Debug::LogWarning("PolygonZone '" + name +
                                      "': a clockwise triangle was turned counter-clockwise");
        }
    }
}

Vector3 PolygonZone::ToLocalSpace(const Vector3& pos) const {
    Vector3 local = GetTransform().InverseTransformPoint(pos);
    // Dropping y makes the containment test ignore how far above or below the zone a point is.
    local.y = 0.0f;
    return local;
}

Vector3 PolygonZone::ToWorldSpace(const Vector3& pos) const {
    // The height is added in local space, so a point sent through ToLocalSpace and back returns at
    // the zone's height, not its own.
    return GetTransform().TransformPoint(pos + Vector3{0.0f, height, 0.0f});
}

bool PolygonZone::Contains(const Vector3& point) const {
    const Vector3 local = ToLocalSpace(point);
    return std::any_of(polygonTriangles.begin(), polygonTriangles.end(),
                       [&local](const Triangle& t) { return IsTriangleContainsPoint(t, local); });
}

Classify PolygonZone::GetPointClassify(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    const Vector3 a = p1 - p0;
    const Vector3 b = p2 - p0;
    // The sign picks the side; only an exact 0 reaches the tests along the line. For p0 = (0,0)
    // and p1 = (2,0) in x/z, (0,1) is LEFT, (-1,0) BEHIND, (3,0) BEYOND and (1,0) BETWEEN. The
    // sign ignores y, but the length and equality tests include it.
    const float c = a.x * b.z - b.x * a.z;
    if (c < 0.0f) {
        return Classify::RIGHT;
    }
    if (c > 0.0f) {
        return Classify::LEFT;
    }
    if (a.x * b.x < 0.0f || a.z * b.z < 0.0f) {
        return Classify::BEHIND;
    }
    if (a.Magnitude() < b.Magnitude()) {
        return Classify::BEYOND;
    }
    if (Same(p2, p0)) {
        return Classify::ORIGIN;
    }
    if (Same(p2, p1)) {
        return Classify::DESTINATION;
    }
    return Classify::BETWEEN;
}

bool PolygonZone::IsTriangleContainsPoint(const Triangle& t, const Vector3& p) {
    // Only RIGHT excludes a point, so edges and corners belong to the triangle and a point on an
    // edge shared by two triangles is not lost between them.
    return GetPointClassify(t.pointA, t.pointB, p) != Classify::RIGHT &&
           GetPointClassify(t.pointB, t.pointC, p) != Classify::RIGHT &&
           GetPointClassify(t.pointC, t.pointA, p) != Classify::RIGHT;
}

bool PolygonZone::IsLinesCross(const Vector3& a1, const Vector3& a2, const Vector3& b1,
                               const Vector3& b2) {
    Vector3 ignored;
    return LineCross(a1, a2, b1, b2, ignored);
}

bool PolygonZone::LineCross(const Vector3& a1, const Vector3& a2, const Vector3& b1,
                            const Vector3& b2, Vector3& intersection) {
    intersection = Vector3{};
    const Vector3 d1 = a2 - a1;
    const Vector3 d2 = b2 - b1;
    const float f = Side(a1, b1, d2);
    const float g = Side(a2, b1, d2);
    // The ends of a must lie strictly on opposite sides of b. Touching, parallel and collinear
    // segments therefore do not cross, and f - g below cannot be zero.
    if (f * g >= 0.0f) {
        return false;
    }
    if (Side(b1, a1, d1) * Side(b2, a1, d1) >= 0.0f) {
        return false;
    }
    // The side values are proportional to the distances from line b. For a from (0,0) to (4,0) and
    // b from (1,-1) to (1,1), f = 2 and g = -6, so the fraction is 2/8 and the crossing is (1,0).
    intersection = a1 + d1 * (f / (f - g));
    return true;
}

bool PolygonZone::IntersectionPoint(const Vector3& from, const Vector3& to, Vector3& result,
                                    InsectionPointNear near) const {
    const Vector3 lf = ToLocalSpace(from);
    const Vector3 lt = ToLocalSpace(to);
    const bool nearFrom = near == InsectionPointNear::FROM;
    // Starts at the end far from the anchor, so any crossing nearer to the anchor replaces it.
    // With no crossing, that far end is what the caller gets, at the zone's height, along with
    // false.
    result = nearFrom ? lt : lf;
    const Vector3& anchor = nearFrom ? lf : lt;
    bool found = false;
    const std::size_t n = polygonPoints.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& vi = polygonPoints[i];
        // The first point is paired with the last, which closes the outline.
        const Vector3& vj = polygonPoints[i == 0 ? n - 1 : i - 1];
        Vector3 crossing;
        if (LineCross(lf, lt, vi, vj, crossing)) {
            found = true;
            if ((anchor - crossing).SqrMagnitude() < (anchor - result).SqrMagnitude()) {
                result = crossing;
            }
        }
    }
    result = ToWorldSpace(result);
    return found;
}

void PolygonZone::Update() {
    if (!DrawDebug) {
        return;
    }
    const std::size_t n = polygonPoints.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo joins the last point to the first; with no points the loop body never runs,
        // so it never divides by zero.
        engine::DebugDraw::Line(ToWorldSpace(polygonPoints[i]),
                                ToWorldSpace(polygonPoints[(i + 1) % n]), color);
    }
}
