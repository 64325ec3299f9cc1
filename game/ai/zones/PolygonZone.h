#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

// An authored floor area: a polygon on the horizontal plane of its object,
// stored with its triangles, both in the object's local space (x-z plane;
// heights are dropped). Every live zone is listed in Instances, in creation
// order. All tests run in local space, so a moved, turned or scaled object
// moves its area with it.
//
// Triangles must be counter-clockwise seen from above (x right, z forward).
// A zone authored without triangles is triangulated from its outline when
// it wakes (ZoneTriangulation); an outline that cannot be cut is logged as
// an error naming the object, and the zone then contains nothing. Authored
// clockwise triangles are turned round with a warning naming the object.
// With DrawDebug set the zone draws its outline every frame through the
// debug drawing.
//
// Authored type "PolygonZone"; fields "color", "height", "polygonPoints",
// "polygonTriangles", "gameObjectName", "DrawDebug".
class PolygonZone final : public engine::Behaviour {
public:
    struct Triangle {
        engine::Vector3 pointA;
        engine::Vector3 pointB;
        engine::Vector3 pointC;
    };
    enum class ClassifyOrientation : int {
        LEFT = 0,
        RIGHT = 1,
        BEYOND = 2,
        BEHIND = 3,
        BETWEEN = 4,
        ORIGIN = 5,
        DESTINATION = 6
    };
    enum class InsectionPointNear : int { FROM = 0, TO = 1 };

    [[nodiscard]] static const std::vector<PolygonZone*>& Instances();
    // The first zone in Instances that contains `point`; null when none.
    [[nodiscard]] static PolygonZone* GetZone(const engine::Vector3& point);

    engine::Color color{0.0f, 1.0f, 0.0f, 1.0f};
    // Lift (m) above the plane of points handed back in world space.
    float height = 0.05f;
    std::vector<engine::Vector3> polygonPoints;
    std::vector<Triangle> polygonTriangles;
    std::string gameObjectName;
    bool DrawDebug = false;

    // Whether the world point lies in a triangle (edges and corners inside).
    [[nodiscard]] bool Contains(const engine::Vector3& point) const;
    // World to local, height set to 0; local + (0, height, 0) to world.
    [[nodiscard]] engine::Vector3 ToLocalSpace(const engine::Vector3& pos) const;
    [[nodiscard]] engine::Vector3 ToWorldSpace(const engine::Vector3& pos) const;

    // Position of p2 against the directed segment p0 -> p1 on the x-z plane.
    [[nodiscard]] static ClassifyOrientation GetPointClassify(const engine::Vector3& p0,
                                                              const engine::Vector3& p1,
                                                              const engine::Vector3& p2);
    [[nodiscard]] static bool IsTriangleContainsPoint(const Triangle& triangle,
                                                      const engine::Vector3& point);
    // Strict crossing of two segments on the x-z plane (touching ends do not
    // cross); LineCross also gives the crossing, its height taken along A.
    [[nodiscard]] static bool IsLinesCross(const engine::Vector3& a1, const engine::Vector3& a2,
                                           const engine::Vector3& b1, const engine::Vector3& b2);
    static bool LineCross(const engine::Vector3& a1, const engine::Vector3& a2,
                          const engine::Vector3& b1, const engine::Vector3& b2,
                          engine::Vector3& intersection);
    // Where the world segment from -> to crosses the outline: the crossing
    // nearest `from` (FROM) or `to` (TO), in world space lifted by height.
    // False when it crosses nothing; result is then the far end.
    bool IntersectionPoint(const engine::Vector3& from, const engine::Vector3& to,
                           engine::Vector3& result, InsectionPointNear near) const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PrepareTriangles();
    bool registered_ = false;
};
