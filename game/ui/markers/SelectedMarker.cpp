/*
 * Shows a selection as a flattened, unlit sphere above the object. Awake builds it inactive and
 * places it once; from then on Selected and UnSelected only recolour it and switch it on or off,
 * and there is no per-frame work. The active flag of the disc object is itself the selection
 * state, so IsSelected reads it back instead of keeping a second flag.
 */
#include "game/ui/markers/SelectedMarker.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game/framework/core/Utils.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SelectedMarker>("SelectedMarker")
        .Base<engine::Behaviour>()
        .Field("Offset", &SelectedMarker::Offset, engine::kAuthored)
        .Field("HasInteractionTime", &SelectedMarker::HasInteractionTime)
        .Field("SynkPctWithTimer", &SelectedMarker::SynkPctWithTimer);
    return true;
}();

// A flat disc a little wider than a character's head.
const engine::Vector3 kDiscScale{0.35f, 0.05f, 0.35f};
constexpr float kAbovePivot = 0.4f;

}  // namespace

void SelectedMarker::Awake() {
    engine::GameObject& disc = engine::CreatePrimitive(engine::PrimitiveType::Sphere);
    disc.SetName("SelectedMarker");
    engine::Transform& transform = disc.GetTransform();
    transform.SetParent(&GetTransform(), false);
    if (const engine::Transform* pivot =
            Tools::Utils::DepthFindChild(GetTransform(), "MarkerPivot")) {
        // The pivot gives a world position, Offset a local one, hence the two setters. The pivot
        // is read only here: afterwards the disc moves with the component's object and does not
        // follow a pivot that moves on its own.
        transform.SetPosition(pivot->Position() + engine::Vector3(0.0f, kAbovePivot, 0.0f));
    } else {
        transform.SetLocalPosition(Offset);
    }
    transform.SetLocalScale(kDiscScale);
    // Unlit, so that the colour reads the same in light and shadow.
    material_ = std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Unlit/Color"));
    material_->SetMainColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (auto* renderer = disc.GetComponent<engine::MeshRenderer>()) {
        renderer->SetSharedMaterial(material_);
        renderer->SetShadowCastingMode(engine::ShadowCastingMode::Off);
    }
    disc.SetActive(false);
    disc_ = engine::Ref<engine::GameObject>(disc);
}

void SelectedMarker::Selected(const engine::Color& colour) {
    // The colour is set before the disc is switched on, so it does not appear in the colour of the
    // previous selection. Before Awake there is neither material nor disc, and the call leaves no
    // trace.
    if (material_) {
        material_->SetMainColor(colour);
    }
    if (engine::GameObject* disc = disc_.Get()) {
        disc->SetActive(true);
    }
}

void SelectedMarker::UnSelected() {
    if (engine::GameObject* disc = disc_.Get()) {
        disc->SetActive(false);
    }
}

bool SelectedMarker::IsSelected() const {
    const engine::GameObject* disc = disc_.Get();
    return disc != nullptr && disc->ActiveSelf();
}

engine::Color SelectedMarker::Colour() const {
    // UnSelected leaves the material alone, so the last colour can still be read while the disc is
    // hidden; before the first selection it is white.
    return material_ ? material_->GetColor("_Color") : engine::Color();
}
