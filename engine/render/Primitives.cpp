/*
 * Generates three unit shapes as vertex and index lists and can wrap one in a scene object. The
 * sphere is computed from angles, the cube from six face normals, and the quad is written out as
 * constants; all three wind their triangles clockwise as seen from the side their normals face, so
 * one culling setting suits them. CreatePrimitive gets its mesh from MakePrimitiveMesh, which
 * builds it afresh, so changing one object's mesh leaves other objects alone.
 */
#include "engine/render/Primitives.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Rows run from the bottom pole (v = 0, y = -1) to the top one. Both loops include their end
// value, giving 13 rows of 25 vertices, 325 in total: the first and last column share a position
// but need u = 0 and u = 1, or the texture would run backwards across the seam.
std::shared_ptr<Mesh> Sphere() {
    constexpr int kRings = 12;
    constexpr int kSegments = 24;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    for (int r = 0; r <= kRings; ++r) {
        const float v = static_cast<float>(r) / kRings;
        const float polar = v * Mathf::PI;
        for (int s = 0; s <= kSegments; ++s) {
            const float u = static_cast<float>(s) / kSegments;
            const float azimuth = u * 2.0f * Mathf::PI;
            const Vector3 n(Mathf::Sin(polar) * Mathf::Sin(azimuth), -Mathf::Cos(polar),
                            Mathf::Sin(polar) * Mathf::Cos(azimuth));
            positions.push_back(n * 0.5f);
            normals.push_back(n);
            uvs.emplace_back(u, v);
        }
    }
    std::vector<std::int32_t> triangles;
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // A row holds kSegments + 1 vertices, so b lies directly above a. For r = 1, s = 2, a
            // is 27 and b is 52, giving triangles 27, 28, 52 and 28, 53, 52. At each pole one of
            // the two collapses, because its row is a single point.
            const int a = r * (kSegments + 1) + s;
            const int b = a + kSegments + 1;
            triangles.insert(triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Sphere");
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

std::shared_ptr<Mesh> Cube() {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::int32_t> triangles;
    const Vector3 axes[6] = {Vector3::Right(), Vector3::Left(),    Vector3::Up(),
                             Vector3::Down(),  Vector3::Forward(), Vector3::Back()};
    for (const Vector3& n : axes) {
        // Two axes across the face as a viewer outside sees them (their
        // cross product points into the cube), so the corners below wind
        // clockwise from outside.
        const Vector3 helper = Mathf::Abs(n.y) > 0.5f ? Vector3::Forward() : Vector3::Up();
        // The helper must not be parallel to n, since their cross product would then be zero and
        // the face would shrink to a point; that is why the top and bottom faces use Forward.
        const Vector3 right = Vector3::Cross(helper, n);
        const Vector3 up = Vector3::Cross(right, n);
        // Taken before the four corners are added, so it is the index of this face's first vertex:
        // 0, 4, 8 and so on. Corners are not shared between faces because each face needs its own
        // normals and uvs.
        const auto base = static_cast<std::int32_t>(positions.size());
        const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
        for (const auto& c : corners) {
            positions.push_back(n * 0.5f + right * c[0] + up * c[1]);
            normals.push_back(n);
            uvs.emplace_back(c[0] + 0.5f, c[1] + 0.5f);
        }
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Cube");
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

std::shared_ptr<Mesh> Quad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Quad");
    mesh->SetVertices(
        {{-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
    mesh->SetNormals(std::vector<Vector3>(4, Vector3::Back()));
    mesh->SetUVs(0, {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> MakePrimitiveMesh(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return Sphere();
        case PrimitiveType::Cube:
            return Cube();
        case PrimitiveType::Quad:
            return Quad();
    }
    // Reached only by a value outside the enum, such as one cast from a number.
    return Cube();
}

GameObject& CreatePrimitive(PrimitiveType type) {
    std::shared_ptr<Mesh> mesh = MakePrimitiveMesh(type);
    // The name has to be read here, before the mesh pointer is moved into the filter.
    GameObject& object = GameObject::Create(mesh->Name());
    object.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    object.AddComponent<MeshRenderer>();
    return object;
}

}  // namespace engine
