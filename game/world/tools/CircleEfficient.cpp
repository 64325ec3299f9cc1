/*
 * Builds a flat disc and hands the same geometry to the mesh that is drawn and the mesh that is
 * collided with. Rebuild first checks the components and the segment count, then derives the
 * rotation factors, walks the rim point by point and joins the points to the centre. Nothing here
 * calls Rebuild except the message handler, so a new radius or segment count shows only after the
 * next rebuild.
 */
#include "game/world/tools/CircleEfficient.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace {

// The three values that Rebuild derives are not registered as fields; they follow from the segment
// count.
const bool kRegistered = [] {
    engine::RegisterType<CircleEfficient>("CircleEfficient")
        .Base<engine::Behaviour>()
        .Field("radius", &CircleEfficient::radius)
        .Field("segments", &CircleEfficient::segments)
        .Field("noise", &CircleEfficient::noise)
        .Field("noiseIntensity", &CircleEfficient::noiseIntensity);
    engine::RegisterType<Circle>("Circle")
        .Base<engine::Behaviour>()
        .Field("radius", &Circle::radius)
        .Field("segments", &Circle::segments)
        .Field("noise", &Circle::noise)
        .Field("noiseIntensity", &Circle::noiseIntensity)
        .Field("cAngle", &Circle::cAngle);
    return true;
}();

}  // namespace

bool CircleEfficient::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
    if (name == "Rebuild") {
        Rebuild();
        return true;
    }
    // Any other message goes on to the base class.
    return engine::Behaviour::ReceiveMessage(name, arg);
}

void CircleEfficient::Rebuild() {
    auto* filter = GetGameObject().GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        engine::Debug::LogError("MeshFilter not found!");
        return;
    }
    auto* collider = GetGameObject().GetComponent<engine::MeshCollider>();
    if (collider == nullptr) {
        engine::Debug::LogError("MeshCollider not found!");
        return;
    }
    if (segments < 3) {
        engine::Debug::LogError("Num of segments lower to 3 DENIED!");
        return;
    }
    // The angle between neighbouring rim points, in radians; with 20 segments about 0.314, or 18
    // degrees.
    step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    TangencialFactor = std::tan(step);
    radialFactor = std::cos(step);

    // The centre, then each point one tangential step on from the last.
    std::vector<engine::Vector3> vertices{engine::Vector3(0, 0, 0)};
    float x = radius;
    float y = 0;
    for (std::int32_t i = 0; i < segments; ++i) {
        vertices.emplace_back(x, y, 0.0f);
        // Moves along the tangent by tan(step), then scales by cos(step) back onto the circle,
        // which is a rotation by step without a sine or cosine per point. With 6 segments and
        // radius 1, (1, 0) goes to 0.5 * (1, 1.732) = (0.5, 0.866). Both results are needed before
        // x and y change, since each uses the old pair.
        const float nx = radialFactor * (x - y * TangencialFactor);
        const float ny = radialFactor * (y + x * TangencialFactor);
        x = nx;
        y = ny;
    }
    std::vector<std::int32_t> triangles;
    for (std::int32_t i = 1; i < segments; ++i) {
        // Index 0 is the centre and the rim points are 1 to segments. With 4 segments the loop
        // adds (1, 0, 2), (2, 0, 3) and (3, 0, 4).
        triangles.insert(triangles.end(), {i, 0, i + 1});
    }
    // Closes the fan from the last rim point back to the first, as i + 1 would run past the last
    // vertex.
    triangles.insert(triangles.end(), {segments, 0, 1});

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    filter->SetMesh(mesh);
    collider->SetMesh(vertices, std::vector<int>(triangles.begin(), triangles.end()));
    if (auto* renderer = GetGameObject().GetComponent<engine::MeshRenderer>()) {
        renderer->SetMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Diffuse")));
    }
}
