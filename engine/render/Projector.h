#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/LiveList.h"
#include "engine/core/math/Matrix4x4.h"

namespace engine {

class Material;

// Projects its material onto the geometry inside its view volume (decals,
// light spots), along its transform's +z: perspective with a vertical field
// of view, or orthographic with a half height, between the near and far
// planes. Layers in IgnoreLayers receive nothing. The drawing host walks
// Instances().
//
// Authored fields: "nearClipPlane" (0.1), "farClipPlane" (100),
// "fieldOfView" (60 degrees), "aspectRatio" (1), "orthographic" (false),
// "orthographicSize" (10), "material" (material resource), "ignoreLayers"
// (layer bits, 0).
class Projector final : public Behaviour, public LiveInstance<Projector> {
public:
    [[nodiscard]] float NearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float d) { nearClipPlane_ = d; }
    [[nodiscard]] float FarClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float d) { farClipPlane_ = d; }
    [[nodiscard]] float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    [[nodiscard]] float AspectRatio() const { return aspectRatio_; }
    void SetAspectRatio(float aspect) { aspectRatio_ = aspect; }
    [[nodiscard]] bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    [[nodiscard]] float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    [[nodiscard]] const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
    [[nodiscard]] LayerMask IgnoreLayers() const {
        return {static_cast<std::uint32_t>(ignoreLayers_)};
    }
    void SetIgnoreLayers(LayerMask mask) { ignoreLayers_ = static_cast<std::int32_t>(mask.value); }

    // The projection (engine clip convention) and the world-to-projector
    // matrix (placement undone, z flipped), as a camera's.
    [[nodiscard]] Matrix4x4 ProjectionMatrix() const;
    [[nodiscard]] Matrix4x4 WorldToProjectorMatrix() const;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

private:
    static const bool kRegistered;

    float nearClipPlane_ = 0.1f;
    float farClipPlane_ = 100.0f;
    float fieldOfView_ = 60.0f;
    float aspectRatio_ = 1.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 10.0f;
    std::shared_ptr<Material> material_;
    std::int32_t ignoreLayers_ = 0;
};

}  // namespace engine
