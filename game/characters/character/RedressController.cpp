/*
 * Copies one animator parameter into a set of materials every frame. Awake finds the animator and
 * gives each usable renderer its own material copy, keeping a shared pointer to it; Update then
 * writes through those pointers without touching the renderers again.
 */
#include "game/characters/character/RedressController.h"

#include "engine/animation/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Ostrel::Character {

namespace {

// Registers the type and its authored renderer list during static initialisation; the constant
// itself carries no information.
const bool kRegistered = [] {
    engine::RegisterType<RedressController>("Ostrel.Character.RedressController")
        .Base<engine::Behaviour>()
        .Field("RedressRenderers", &RedressController::RedressRenderers);
    return true;
}();

}  // namespace

void RedressController::Awake() {
    animator_ = GetComponent<engine::Animator>();
    if (!animator_) {
        engine::Debug::LogWarningFormat(
            "RedressController on '{0}' finds no animator on its object; \"{1}\" is not passed "
            "to its materials",
            GetGameObject().Name(), kParameter);
    }
    for (std::size_t i = 0; i < RedressRenderers.size(); ++i) {
        engine::Renderer* renderer = RedressRenderers[i].Get();
        const std::shared_ptr<engine::Material> shared =
            renderer != nullptr ? renderer->SharedMaterial() : nullptr;
        // Covers both failures at once, since a missing renderer also yields a null material; the
        // message tells them apart.
        if (shared == nullptr) {
            engine::Debug::LogWarningFormat(
                "RedressController on '{0}': RedressRenderers[{1}] is {2}; skipped",
                GetGameObject().Name(), i,
                renderer == nullptr ? "missing" : "a renderer without a material");
            continue;
        }
        // Copying per renderer keeps the writes in Update off the shared original, which other
        // objects may be using.
        auto copy = std::make_shared<engine::Material>(*shared);
        renderer->SetMaterial(copy);
        // The move comes after SetMaterial because it leaves the local pointer empty.
        redressMaterials_.push_back(std::move(copy));
    }
}

void RedressController::Update() {
    const engine::Animator* animator = animator_.Get();
    // Without an animator the copies keep the values they were made with.
    if (animator == nullptr) {
        return;
    }
    const float value = animator->GetFloat(kParameter);
    for (const std::shared_ptr<engine::Material>& material : redressMaterials_) {
        material->SetFloat(kMaterialProperty, value);
    }
}

}  // namespace Ostrel::Character
