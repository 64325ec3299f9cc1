/*
 * Keeps a renderer's material slots, tracks which of those materials belong to it alone, and works
 * out whether a camera draws it now. Ownership is pointer identity between two lists: a slot is
 * owned while the pointer in it also stands in owned_. The getters that promise a private material
 * copy an unowned one into its slot and record the copy, while the setters change the slots first
 * and then prune owned_. Code that writes materials_ directly has to keep owned_ in step itself.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace engine {

// The initialiser runs for its side effect, registering the enums and the type during static
// initialisation; the bool just gives it something to initialise. The numbers repeat the
// enumerator values in the header and must change with them. owned_ is not among the fields, so
// ownership is run-time state.
const bool Renderer::kRegistered = [] {
    RegisterEnum<ShadowCastingMode>("ShadowCastingMode",
                                    {{"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3}});
    RegisterEnum<LightProbeUsage>("LightProbeUsage", {{"Off", 0}, {"BlendProbes", 1}});
    RegisterEnum<ReflectionProbeUsage>("ReflectionProbeUsage", {{"Off", 0}, {"BlendProbes", 1}});
    RegisterType<Renderer>("Renderer")
        .Base<Behaviour>()
        .Field("materials", &Renderer::materials_)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode_)
        .Field("receiveShadows", &Renderer::receiveShadows_)
        .Field("lightProbeUsage", &Renderer::lightProbeUsage_)
        .Field("reflectionProbeUsage", &Renderer::reflectionProbeUsage_);
    return true;
}();

std::shared_ptr<Material> Renderer::SharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
    // A copy no slot holds any more is no longer this renderer's.
    std::erase_if(owned_, [this](const std::shared_ptr<Material>& m) {
        // The search covers all slots, not just the first: with slots [A, A] and A owned,
        // replacing slot 0 keeps A owned because slot 1 still holds it.
        return std::find(materials_.begin(), materials_.end(), m) == materials_.end();
    });
}

// Ownership survives by identity, so handing back the list that GetMaterials returned leaves those
// copies owned, in whatever order they come.
void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    std::erase_if(owned_, [this](const std::shared_ptr<Material>& m) {
        return std::find(materials_.begin(), materials_.end(), m) == materials_.end();
    });
}

// An empty slot counts as unowned, which is what makes GetMaterial and GetMaterials fill it with a
// new material.
bool Renderer::OwnsMaterial(std::size_t slot) const {
    return slot < materials_.size() && materials_[slot] &&
           std::find(owned_.begin(), owned_.end(), materials_[slot]) != owned_.end();
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    if (materials_.empty()) {
        materials_.emplace_back();
    }
    if (!OwnsMaterial(0)) {
        std::shared_ptr<Material> copy;
        if (materials_.front()) {
            copy = std::make_shared<Material>(*materials_.front());
            // The suffix is added to whatever name the source has, so copying another renderer's
            // "Steel (Instance)" gives "Steel (Instance) (Instance)".
            copy->SetName(materials_.front()->Name() + " (Instance)");
        } else {
            copy = std::make_shared<Material>();
            copy->SetName("Default (Instance)");
        }
        SetSharedMaterial(copy);
        owned_.push_back(std::move(copy));
    }
    return materials_.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(material);
    // The ownership test keeps a material that is already owned from being listed twice. Null
    // empties the slot and is not recorded, so the next GetMaterial makes a "Default (Instance)".
    if (material && !OwnsMaterial(0)) {
        owned_.push_back(std::move(material));
    }
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if (OwnsMaterial(i)) {
            continue;
        }
        auto copy = materials_[i] ? std::make_shared<Material>(*materials_[i])
                                  : std::make_shared<Material>();
        copy->SetName((materials_[i] ? materials_[i]->Name() : std::string("Default")) +
                      " (Instance)");
        // Each unowned slot gets its own copy, so two slots that shared one material hold two
        // separate ones afterwards.
        materials_[i] = copy;
        owned_.push_back(std::move(copy));
    }
    std::erase_if(owned_, [this](const std::shared_ptr<Material>& m) {
        return std::find(materials_.begin(), materials_.end(), m) == materials_.end();
    });
    return materials_;
}

bool Renderer::IsVisible() const {
    if (!IsActiveAndEnabled() || !HasGeometry()) {
        return false;
    }
    bool seen = false;
    // Once one camera has said yes, the || skips the Draws call for the cameras that follow.
    Camera::ForEachEnabled([&](const Camera& camera) { seen = seen || camera.Draws(*this); });
    return seen;
}

Matrix4x4 Renderer::LocalToWorldMatrix() const {
    return GetTransform().LocalToWorldMatrix();
}

}  // namespace engine
