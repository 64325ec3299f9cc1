#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Matrix4x4.h"

namespace engine {

class Material;

enum class ShadowCastingMode : std::uint8_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage : std::uint8_t { Off = 0, BlendProbes = 1 };
enum class ReflectionProbeUsage : std::uint8_t { Off = 0, BlendProbes = 1 };

// Base of everything a camera draws: its materials (one per sub-mesh or
// draw), lighting switches, its world bounds and whether a camera sees it.
//
// Materials: SharedMaterial() is the material as assigned, possibly shared
// with other renderers. GetMaterial() is this renderer's own copy: the first
// call copies the shared material (named "<name> (Instance)"), puts the copy
// in its place and returns it; later calls return the same copy, so changes
// through it touch this renderer only. The renderer owns its copies: they
// are dropped with the renderer or when another material replaces them
// (anyone still holding the pointer keeps a valid material). SetMaterial
// makes the given material this renderer's own without copying.
//
// Visibility is computed on demand: IsVisible() asks every enabled camera
// whether it would draw this renderer now (culling mask, view volume,
// replacement shader), so the answer never lags a frame behind and holds in
// a headless run.
//
// Authored fields: "materials" (list of material resources),
// "shadowCastingMode", "receiveShadows", "lightProbeUsage",
// "reflectionProbeUsage".
class Renderer : public Behaviour, public LiveInstance<Renderer> {
public:
    // The first material, or null.
    [[nodiscard]] std::shared_ptr<Material> SharedMaterial() const;
    // Replaces the first material (adds one when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& SharedMaterials() const {
        return materials_;
    }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own first material (see above); a renderer without a
    // material gets a new empty one.
    [[nodiscard]] std::shared_ptr<Material> GetMaterial();
    void SetMaterial(std::shared_ptr<Material> material);
    // Every material as this renderer's own copy.
    [[nodiscard]] std::vector<std::shared_ptr<Material>> GetMaterials();
    // True when the slot holds a copy made by (or given to) this renderer.
    [[nodiscard]] bool OwnsMaterial(std::size_t slot) const;

    [[nodiscard]] ShadowCastingMode GetShadowCastingMode() const { return shadowCastingMode_; }
    void SetShadowCastingMode(ShadowCastingMode mode) { shadowCastingMode_ = mode; }
    [[nodiscard]] bool ReceiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }
    [[nodiscard]] LightProbeUsage GetLightProbeUsage() const { return lightProbeUsage_; }
    void SetLightProbeUsage(LightProbeUsage usage) { lightProbeUsage_ = usage; }
    [[nodiscard]] ReflectionProbeUsage GetReflectionProbeUsage() const {
        return reflectionProbeUsage_;
    }
    void SetReflectionProbeUsage(ReflectionProbeUsage usage) { reflectionProbeUsage_ = usage; }

    // World-space box of what is drawn.
    [[nodiscard]] virtual engine::Bounds GetBounds() const = 0;
    // Whether there is anything to draw (a mesh, two line points, particles).
    [[nodiscard]] virtual bool HasGeometry() const = 0;
    // Active, enabled, with geometry and drawn by at least one enabled camera.
    [[nodiscard]] bool IsVisible() const;
    [[nodiscard]] Matrix4x4 LocalToWorldMatrix() const;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    Renderer() = default;

private:
    static const bool kRegistered;

    std::vector<std::shared_ptr<Material>> materials_;
    // The copies this renderer made or was given, by identity; a slot is
    // owned while it still holds one of them.
    std::vector<std::shared_ptr<Material>> owned_;
    ShadowCastingMode shadowCastingMode_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
    LightProbeUsage lightProbeUsage_ = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage_ = ReflectionProbeUsage::BlendProbes;
};

}  // namespace engine
