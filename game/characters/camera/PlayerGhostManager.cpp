/*
 * Turns the local player's current pose into a separate ghost object. A report enters through the
 * static ShowGhost, which measures the distance to the living ghosts and, when none is near, calls
 * the instance's ShowGhost. That one copies the template under this object, places the copy and
 * only then gives it a mesh from BakePlayer, since a combined mesh is expressed in the placed
 * copy's local space.
 */
#include "game/characters/camera/PlayerGhostManager.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/characters/camera/PlayerGhost.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/core/PrefabResourcesCache.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<PlayerGhostManager>("PlayerGhostManager").Base<engine::Behaviour>();
    return true;
}();

// Appends `part` to `out`, its vertices taken through `toFrame`.
void Append(const engine::Mesh& part, const engine::Matrix4x4& toFrame,
            std::vector<engine::Vector3>& vertices, std::vector<engine::Vector3>& normals,
            std::vector<std::int32_t>& triangles) {
    // Taken before the part's vertices are added, because its indices count from its own first
    // vertex. With 100 vertices already in place, the part's index 0 becomes 100.
    const auto base = static_cast<std::int32_t>(vertices.size());
    for (const engine::Vector3& v : part.Vertices()) {
        vertices.push_back(toFrame.MultiplyPoint3x4(v));
    }
    for (const engine::Vector3& n : part.Normals()) {
        // Normalised again because a scaled transform changes the length.
        normals.push_back(toFrame.MultiplyVector(n).Normalized());
    }
    for (const std::int32_t index : part.Triangles()) {
        triangles.push_back(base + index);
    }
}

// The player's plain meshes (no skinned mesh) as one, in `frame`'s local space.
std::shared_ptr<engine::Mesh> CombineDrawn(const Ostrel::CharacterController& player,
                                           const engine::Transform& frame) {
    const engine::Matrix4x4 toFrame = frame.WorldToLocalMatrix();
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<std::int32_t> triangles;
    bool withNormals = true;
    for (const engine::MeshRenderer* renderer :
         player.GetGameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        const auto* filter = renderer->GetGameObject().GetComponent<engine::MeshFilter>();
        const engine::Mesh* part = filter != nullptr ? filter->SharedMesh().get() : nullptr;
        // Parts that are switched off stay out of the ghost, as do renderers without a mesh.
        if (part == nullptr || !renderer->Enabled()) {
            continue;
        }
        // One part without a full set of normals would shift those of later parts onto the wrong
        // vertices, so a single such part drops them for the whole mesh.
        withNormals = withNormals && part->Normals().size() == part->Vertices().size();
        // Read from right to left: the part's local space to world, then world to the frame.
        Append(*part, toFrame * renderer->GetTransform().LocalToWorldMatrix(), vertices, normals,
               triangles);
    }
    // Decided before the moves below, after which the vectors' sizes can no longer be relied on.
    const bool keepNormals = withNormals && normals.size() == vertices.size();
    mesh->SetVertices(std::move(vertices));
    if (keepNormals) {
        mesh->SetNormals(std::move(normals));
    }
    mesh->SetTriangles(std::move(triangles));
    // Normals are worked out from the faces, so this waits until vertices and triangles are both
    // set.
    if (!keepNormals) {
        mesh->RecalculateNormals();
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::shared_ptr<engine::Mesh> PlayerGhostManager::BakePlayer(
    const Ostrel::CharacterController& player, const engine::Transform& frame) {
    // The frame plays no part for a skinned mesh; ShowGhost matches the pose by giving the copy
    // the skinned renderer's rotation.
    if (const engine::SkinnedMeshRenderer* skinned = player.Mesh()) {
        auto mesh = std::make_shared<engine::Mesh>();
        skinned->BakeMesh(*mesh);
        return mesh;
    }
    return CombineDrawn(player, frame);
}

void PlayerGhostManager::ShowGhost(engine::GameObject* /*src*/) {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    if (player == nullptr) {
        engine::Debug::LogWarning(
            "PlayerGhostManager: a ghost was asked for with no local player; none is made");
        return;
    }
    const engine::Vector3 at = player->GetTransform().Position();
    // With no living ghost this stays infinite, so the first report makes one.
    float nearest = std::numeric_limits<float>::infinity();
    for (const PlayerGhost* ghost : PlayerGhost::Instances()) {
        nearest =
            std::min(nearest, engine::Vector3::Distance(ghost->GetTransform().Position(), at));
    }
    // A ghost at exactly 0.5 m still absorbs the report; one at 0.6 m does not.
    if (nearest > NearDistance) {
        (void)Instance().ShowGhost();
    }
}

PlayerGhost* PlayerGhostManager::ShowGhost() {
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    if (player == nullptr) {
        engine::Debug::LogWarning("PlayerGhostManager: no local player; no ghost is made");
        return nullptr;
    }
    const std::shared_ptr<engine::Template> prefab = PrefabResourcesCache::GetPrefab<PlayerGhost>();
    if (prefab == nullptr) {
        engine::Debug::LogWarning(
            "PlayerGhostManager: no template with a PlayerGhost under \"Prefabs\"; no ghost is "
            "made");
        return nullptr;
    }
    const engine::Transform& body = player->GetTransform();
    // Position and scale come from the player's own transform, but rotation from the skinned
    // renderer, whose space the baked vertices are in.
    const engine::Transform* look =
        player->Mesh() != nullptr ? &player->Mesh()->GetTransform() : &body;
    engine::GameObject& copy = engine::Instantiate(*prefab, &GetTransform());
    copy.GetTransform().SetPositionAndRotation(body.Position(), look->Rotation());
    // Has to be set before the bake. Combined vertices are divided by this scale: at scale 2 a
    // point 2 m out is stored as 1 and drawn at 2 m again.
    copy.GetTransform().SetLocalScale(body.LocalScale());
    PlayerGhost* ghost = copy.GetComponent<PlayerGhost>();
    if (ghost != nullptr) {
        ghost->Show(BakePlayer(*player, copy.GetTransform()));
    }
    return ghost;
}
