#pragma once

#include <vector>

#include "engine/core/math/Color.h"

namespace engine {

// A colour at a place of a gradient, 0..1; the colour's alpha is not used.
struct GradientColorKey {
    Color color = Color::White();
    float time = 0;
};

// An opacity at a place of a gradient, 0..1.
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

// Between keys: blend linearly, or hold the next key's value.
enum class GradientMode { Blend = 0, Fixed = 1 };

// A colour ramp over 0..1 with separate colour and alpha keys. Outside the
// keys the end keys hold. Without colour keys the colour is white; without
// alpha keys the alpha is 1.
//
// Authored JSON (registered as the record "Gradient"):
//   {"colorKeys": [{"color": [r, g, b] | "#RRGGBB", "time": 0}, ...],
//    "alphaKeys": [{"alpha": 1, "time": 0}, ...], "mode": "Blend" | "Fixed"}
// Keys given out of order are sorted, with a warning naming the file.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    // The colour at `time` (0..1; values outside read the end keys).
    [[nodiscard]] Color Evaluate(float time) const;

    [[nodiscard]] const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
    [[nodiscard]] const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }
    // Replaces the keys; each list is sorted by time.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    [[nodiscard]] GradientMode Mode() const { return mode_; }
    void SetMode(GradientMode mode) { mode_ = mode; }

private:
    static const bool registered_;

    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

}  // namespace engine
