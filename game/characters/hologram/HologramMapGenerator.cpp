/*
 * Keeps the hologram camera drawing into a texture that fits the render resolution. Awake sets the
 * camera up, RefreshRT runs on enabling and before each render, and OnDestroy gives the texture
 * up. HologramManager switches this component by the hologram's opacity, so the camera is off
 * while the picture is practically invisible.
 */
#include "game/characters/hologram/HologramMapGenerator.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/characters/hologram/HologramTypeChanger.h"
#include "game/characters/hologram/MapTexture.h"
#include "game/framework/app/ResolutionController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<HologramMapGenerator>("HologramMapGenerator")
        .Base<engine::Behaviour>()
        .Field("ReplacementShader", &HologramMapGenerator::ReplacementShader, engine::kAuthored);
    return true;
}();

}  // namespace

void HologramMapGenerator::Awake() {
    _Camera = engine::Ref<engine::Camera>(GetGameObject().GetComponent<engine::Camera>());
    engine::Camera* camera = _Camera.Get();
    if (camera == nullptr) {
        engine::Debug::LogWarningFormat(
            "HologramMapGenerator on {0}: no camera on the object; no hologram map is made",
            Name());
        return;
    }
    if (ReplacementShader == nullptr) {
        engine::Debug::LogWarningFormat(
            "HologramMapGenerator on {0}: no replacement shader; the map draws every object",
            Name());
    } else {
        // HologramTypeChanger::RefreshMaterial overrides this same tag on its material copies;
        // both sides must use TagName, or the sub-shader choice would not follow an object's
        // class.
        camera->SetReplacementShader(ReplacementShader, std::string(HologramTypeChanger::TagName));
    }
    engine::Shader::SetGlobalColor("_HoloColor",
                                   HologramTypeChanger::ColorNamed("Hologram All", Name()));
    engine::Shader::SetGlobalColor("_HoloBackColor",
                                   HologramTypeChanger::ColorNamed("Hologram All Back", Name()));
    // Checking the target before every render lets a changed resolution take effect without
    // enabling the component again. The early return above means that nothing is subscribed
    // without a camera.
    camera->OnPreRender.Add(this, &HologramMapGenerator::OnPreRender);
}

void HologramMapGenerator::OnEnable() {
    if (engine::Camera* camera = _Camera.Get()) {
        camera->SetEnabled(true);
        RefreshRT();
    }
}

void HologramMapGenerator::OnDisable() {
    if (engine::Camera* camera = _Camera.Get()) {
        // Only the camera is switched off; the texture is kept until OnDestroy, so enabling again
        // at the same size needs no new one.
        camera->SetEnabled(false);
    }
}

void HologramMapGenerator::OnDestroy() {
    if (engine::Camera* camera = _Camera.Get()) {
        MapTexture::Release(*camera);
    }
}

void HologramMapGenerator::OnPreRender(engine::Camera& /*camera*/) {
    RefreshRT();
}

void HologramMapGenerator::RefreshRT() {
    if (engine::Camera* camera = _Camera.Get()) {
        MapTexture::Retarget(*camera, ResolutionController::RTWidth(),
                             ResolutionController::RTHeight(), 16,
                             MapTexture::NameFor("HologramMapGenerator_", *this), HologramMapName);
    }
}
