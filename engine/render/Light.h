#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/LiveList.h"
#include "engine/core/math/Color.h"

namespace engine {

enum class LightType : std::uint8_t { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows : std::uint8_t { None = 0, Hard = 1, Soft = 2 };

// A light source: a spot (cone of SpotAngle degrees along +z), a
// directional light (along +z, everywhere) or a point light, with colour,
// intensity, a range in metres (spot and point) and a bounce intensity for
// indirect light. Lights only light layers in CullingMask. The drawing host
// walks Instances() and uses the enabled ones.
//
// Authored fields: "type" (Point), "color" (white), "intensity" (1),
// "range" (10), "spotAngle" (30), "bounceIntensity" (1), "cullingMask"
// (layer bits, -1 = every layer), "shadows" (None).
class Light final : public Behaviour, public LiveInstance<Light> {
public:
    [[nodiscard]] LightType Type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    [[nodiscard]] Color GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    [[nodiscard]] float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    [[nodiscard]] float Range() const { return range_; }
    void SetRange(float metres) { range_ = metres; }
    [[nodiscard]] float SpotAngle() const { return spotAngle_; }
    void SetSpotAngle(float degrees) { spotAngle_ = degrees; }
    [[nodiscard]] float BounceIntensity() const { return bounceIntensity_; }
    void SetBounceIntensity(float intensity) { bounceIntensity_ = intensity; }
    [[nodiscard]] LayerMask CullingMask() const {
        return {static_cast<std::uint32_t>(cullingMask_)};
    }
    void SetCullingMask(LayerMask mask) { cullingMask_ = static_cast<std::int32_t>(mask.value); }
    [[nodiscard]] LightShadows Shadows() const { return shadows_; }
    void SetShadows(LightShadows shadows) { shadows_ = shadows; }

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

private:
    static const bool kRegistered;

    LightType type_ = LightType::Point;
    Color color_ = Color::White();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    float bounceIntensity_ = 1.0f;
    std::int32_t cullingMask_ = -1;
    LightShadows shadows_ = LightShadows::None;
};

}  // namespace engine
