/*
 * Draws what the local player's vision light reaches into a global texture. Awake finds the camera
 * and hooks two of its events: before each cull the texture is sized and the light switched on,
 * after the render the light is switched off. Without a camera nothing is hooked and no map is
 * made. OnDestroy returns the texture to the pool.
 */
#include "game/characters/hologram/VisionMapGenerator.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/platform/Application.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Light.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/hologram/MapTexture.h"
#include "game/framework/app/ResolutionController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<VisionMapGenerator>("VisionMapGenerator")
        .Base<engine::Behaviour>()
        .Field("DesktopResolutionFactor", &VisionMapGenerator::DesktopResolutionFactor,
               engine::kAuthored)
        .Field("MobileResolutionFactor", &VisionMapGenerator::MobileResolutionFactor,
               engine::kAuthored)
        .Field("ReplacementShader", &VisionMapGenerator::ReplacementShader, engine::kAuthored);
    return true;
}();

// The local player's vision light while it is out in the open; null while
// it hides or when there is none.
engine::Light* OpenVisionLight() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    // A player inside a container gets no light here, so the map is still refreshed and drawn, but
    // without the vision light.
    if (player == nullptr || player->Container() != nullptr) {
        return nullptr;
    }
    return player->VisionLight();
}

}  // namespace

float VisionMapGenerator::ResolutionFactor() const {
    // The clamp keeps the map from exceeding the render resolution: an authored factor of 1.5
    // counts as 1.
    return engine::Mathf::Clamp01(
        engine::Application::IsMobilePlatform() ? MobileResolutionFactor : DesktopResolutionFactor);
}

void VisionMapGenerator::Awake() {
    _Camera = engine::Ref<engine::Camera>(GetGameObject().GetComponent<engine::Camera>());
    engine::Camera* camera = _Camera.Get();
    if (camera == nullptr) {
        engine::Debug::LogWarningFormat(
            "VisionMapGenerator on {0}: no camera on the object; no vision map is made", Name());
        return;
    }
    if (auto* blur = GetGameObject().GetComponent<engine::BlurPostProcess>()) {
        blur->SetIntensity(engine::Mathf::Clamp01(blur->Intensity() * MobileResolutionFactor));
    }
    camera->OnPreCull.Add(this, &VisionMapGenerator::OnPreCull);
    camera->OnPostRender.Add(this, &VisionMapGenerator::OnPostRender);
}

void VisionMapGenerator::OnEnable() {
    if (engine::Camera* camera = _Camera.Get()) {
        camera->SetEnabled(true);
    }
}

void VisionMapGenerator::OnDisable() {
    if (engine::Camera* camera = _Camera.Get()) {
        camera->SetEnabled(false);
    }
}

void VisionMapGenerator::OnDestroy() {
    if (engine::Camera* camera = _Camera.Get()) {
        MapTexture::Release(*camera);
    }
}

void VisionMapGenerator::RefreshRT() {
    engine::Camera* camera = _Camera.Get();
    if (camera == nullptr) {
        return;
    }
    const float factor = ResolutionFactor();
    // The casts truncate: a width of 1281 at factor 0.5 is 640.5 and becomes 640. Retarget returns
    // early while the size is unchanged, so running this before each cull does not fetch a new
    // texture each time.
    MapTexture::Retarget(
        *camera, static_cast<int>(static_cast<float>(ResolutionController::RTWidth()) * factor),
        static_cast<int>(static_cast<float>(ResolutionController::RTHeight()) * factor), 0,
        MapTexture::NameFor("VisionMapGenerator_", *this), VisonMapName);
}

void VisionMapGenerator::OnPreCull(engine::Camera& /*camera*/) {
    RefreshRT();
    if (engine::Light* light = OpenVisionLight()) {
        light->SetEnabled(true);
    }
}

void VisionMapGenerator::OnPostRender(engine::Camera& /*camera*/) {
    // Takes the light from the player directly, not through OpenVisionLight, which returns null
    // for a player in a container. The light must go off even if the player has entered one since
    // the cull.
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    if (engine::Light* light = player != nullptr ? player->VisionLight() : nullptr) {
        light->SetEnabled(false);
    }
}
