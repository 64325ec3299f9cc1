/*
 * Keeps a camera drawing into a pooled texture of the wanted size. Retarget swaps the target only
 * when its size differs and publishes the new one globally; Release hands the target back to the
 * pool. A target named "DummyRT" is never handed back, so a texture's name also decides whether
 * this code may release it.
 */
#include "game/characters/hologram/MapTexture.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace {

void GiveBack(const std::shared_ptr<engine::RenderTexture>& texture) {
    if (texture != nullptr && texture->Name() != "DummyRT") {
        engine::RenderTexture::ReleaseTemporary(texture);
    }
}

}  // namespace

void MapTexture::Retarget(engine::Camera& camera, int width, int height, int depthBits,
                          const std::string& name, std::string_view globalName) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const std::shared_ptr<engine::RenderTexture> previous = camera.TargetTexture();
    if (previous != nullptr && previous->Width() == width && previous->Height() == height) {
        return;
    }
    std::shared_ptr<engine::RenderTexture> texture =
        engine::RenderTexture::GetTemporary(width, height, depthBits, engine::FilterMode::Bilinear);
    texture->SetName(name);
    // The camera moves to the new texture before the old one returns to the pool, so it never
    // targets a texture that the pool may hand out again.
    camera.SetTargetTexture(texture);
    engine::Shader::SetGlobalTexture(globalName, texture);
    GiveBack(previous);
}

void MapTexture::Release(engine::Camera& camera) {
    const std::shared_ptr<engine::RenderTexture> target = camera.TargetTexture();
    if (target != nullptr && target->Name() != "DummyRT") {
        camera.SetTargetTexture(nullptr);
        GiveBack(target);
    }
}

// Joins both parts unchanged: "Map_" in scene "Dock" gives "Map_Dock". Without a scene the prefix
// stands alone.
std::string MapTexture::NameFor(std::string_view prefix, const engine::Component& on) {
    const engine::Scene* scene = on.GetGameObject().GetScene();
    return std::string(prefix) + (scene != nullptr ? scene->Name() : std::string());
}
