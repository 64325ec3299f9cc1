/*
 * Runs the fade from a single countdown: Timer starts at LifeTime, their ratio becomes the
 * material's alpha, and the object is destroyed once Timer drops below zero. Awake has to come
 * first, as it finds the mesh filter and material that Show and Update use.
 */
#include "game/characters/camera/PlayerGhost.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<PlayerGhost>("PlayerGhost")
        .Base<engine::Behaviour>()
        .Field("LifeTime", &PlayerGhost::LifeTime, engine::kAuthored);
    return true;
}();

}  // namespace

void PlayerGhost::Awake() {
    // LifeTime is the divisor in Update. The finite test is needed for NaN, which passes the
    // comparison with 0.
    if (!std::isfinite(LifeTime) || LifeTime <= 0.0f) {
        engine::Debug::LogWarningFormat(
            "PlayerGhost on {0}: LifeTime {1} is not a positive time; 1 second is used", Name(),
            LifeTime);
        LifeTime = 1.0f;
    }
    Timer = LifeTime;
    _MeshFilter =
        engine::Ref<engine::MeshFilter>(GetGameObject().GetComponent<engine::MeshFilter>());
    engine::MeshRenderer* renderer = GetGameObject().GetComponent<engine::MeshRenderer>();
    if (_MeshFilter.Get() == nullptr || renderer == nullptr) {
        engine::Debug::LogWarningFormat(
            "PlayerGhost on {0}: the ghost template needs a MeshFilter and a MeshRenderer; the "
            "ghost shows nothing",
            Name());
    }
    if (renderer != nullptr) {
        Meterial = renderer->GetMaterial();
    }
}

void PlayerGhost::Show(std::shared_ptr<engine::Mesh> mesh) {
    if (engine::MeshFilter* filter = _MeshFilter.Get()) {
        filter->SetSharedMesh(std::move(mesh));
    }
}

// Both values are set, so the fade restarts from full alpha, even for a ghost that had 0.3 seconds
// left.
void PlayerGhost::Hide() {
    LifeTime = 1.0f;
    Timer = 1.0f;
}

void PlayerGhost::Update() {
    Timer -= engine::Time::DeltaTime();
    // Tested before the alpha is written, so that is never negative. With LifeTime 3 and Timer 1.5
    // it is 0.5.
    if (Timer < 0.0f) {
        engine::Destroy(&GetGameObject());
        return;
    }
    if (Meterial != nullptr) {
        engine::Color color = Meterial->MainColor();
        color.a = Timer / LifeTime;
        Meterial->SetMainColor(color);
    }
}
