#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/ImageEffect.h"

namespace engine {

class Texture;

// Blurs the whole picture. Intensity 0 leaves it sharp; larger values blur
// more (the game uses up to about 0.5). Negative values read as 0.
// Authored field: "Intensity".
class BlurPostProcess final : public ImageEffect {
public:
    [[nodiscard]] float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity > 0.0f ? intensity : 0.0f; }

private:
    static const bool kRegistered;
    float intensity_ = 0.0f;
};

enum class OverlayBlendMode : std::uint8_t {
    Additive = 0,
    ScreenBlend = 1,
    Multiply = 2,
    Overlay = 3,
    AlphaBlend = 4
};

// Lays a texture over the picture with a blend mode; Intensity 0 shows
// nothing, 1 the texture at full strength. Negative values read as 0.
// Authored fields: "intensity", "texture", "blendMode".
class ScreenOverlay final : public ImageEffect {
public:
    [[nodiscard]] float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity > 0.0f ? intensity : 0.0f; }
    [[nodiscard]] const std::shared_ptr<Texture>& OverlayTexture() const { return texture_; }
    void SetOverlayTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    [[nodiscard]] OverlayBlendMode BlendMode() const { return blendMode_; }
    void SetBlendMode(OverlayBlendMode mode) { blendMode_ = mode; }

private:
    static const bool kRegistered;
    float intensity_ = 1.0f;
    std::shared_ptr<Texture> texture_;
    OverlayBlendMode blendMode_ = OverlayBlendMode::Overlay;
};

// Colour grading through a look-up texture (a strip of slices of a colour
// cube). Contribution blends from the ungraded picture (0) to the fully
// graded one (1).
struct ColorLookupSettings {
    bool enabled = false;
    std::shared_ptr<Texture> texture;
    float contribution = 1.0f;
};

// Tone mapping with colour look-up grading.
// Authored fields: "lutEnabled", "lut" (texture resource), "lutContribution".
class Tonemapping final : public ImageEffect {
public:
    [[nodiscard]] ColorLookupSettings ColorLookup() const {
        return {lutEnabled_, lut_, lutContribution_};
    }
    // The contribution is clamped to 0..1.
    void SetColorLookup(const ColorLookupSettings& settings);

private:
    static const bool kRegistered;
    bool lutEnabled_ = false;
    std::shared_ptr<Texture> lut_;
    float lutContribution_ = 1.0f;
};

// Edge smoothing; no parameters.
class Antialiasing final : public ImageEffect {
private:
    static const bool kRegistered;
};

// Glow around bright parts: pixels brighter than Threshold bleed by
// Intensity. Authored fields: "intensity", "threshold".
class Bloom final : public ImageEffect {
public:
    [[nodiscard]] float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    [[nodiscard]] float Threshold() const { return threshold_; }
    void SetThreshold(float threshold) { threshold_ = threshold; }

private:
    static const bool kRegistered;
    float intensity_ = 0.5f;
    float threshold_ = 0.8f;
};

// Sharpens edges by Intensity. Authored field: "intensity".
class Sharpen final : public ImageEffect {
public:
    [[nodiscard]] float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }

private:
    static const bool kRegistered;
    float intensity_ = 0.5f;
};

}  // namespace engine
