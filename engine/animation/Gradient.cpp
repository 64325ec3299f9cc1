/*
 * Evaluates a gradient by sampling its colour keys and its alpha keys separately and joining the
 * results. Sampling searches forward through the keys and so needs them in time order: SetKeys
 * sorts them, and keys read from a resource are checked by CheckAfterRead once their fields are
 * filled.
 */
#include "engine/animation/Gradient.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/math/Mathf.h"

namespace engine {

namespace {

template <class Key>
void SortByTime(std::vector<Key>& keys) {
    // Stable, because the order of keys with equal times matters: with two keys at 0.5, Sample
    // gives the first at exactly 0.5 and blends onward from the second, which makes a hard step.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

template <class Key>
bool SortedAndFinite(const std::vector<Key>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Equal times count as sorted. The finite check is needed as well, since comparisons with
        // NaN are false and would let it through.
        if (!std::isfinite(keys[i].time) || (i > 0 && keys[i].time < keys[i - 1].time)) {
            return false;
        }
    }
    return true;
}

// The value at `time` of keys sorted by time, read by `get`.
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float time, GradientMode mode, Get get) {
    // Callers make sure that there is at least one key.
    if (time <= keys.front().time) {
        return get(keys.front());
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key at or after the time. With keys at 0.2 and 0.6, time 0.3 gives t
        // = 0.1 / 0.4 = 0.25 in Blend mode, while Fixed takes the key at 0.6 whole.
        if (time <= keys[i].time) {
            if (mode == GradientMode::Fixed) {
                return get(keys[i]);
            }
            const float span = keys[i].time - keys[i - 1].time;
            const float t = span > 0 ? (time - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * t;
        }
    }
    return get(keys.back());
}

// Supplies the arithmetic Sample needs for blending, without an alpha, so that of a colour key
// cannot reach the result.
struct Rgb {
    float r, g, b;
    Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(const Rgb& o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
};

void CheckAfterRead(Gradient& gradient, const std::function<void(std::string_view)>& warn) {
    if (SortedAndFinite(gradient.ColorKeys()) && SortedAndFinite(gradient.AlphaKeys())) {
        return;
    }
    warn("gradient keys are not in time order; they are sorted");
    auto colors = gradient.ColorKeys();
    auto alphas = gradient.AlphaKeys();
    // Keys without a finite time are dropped before SetKeys sorts, because a NaN would break the
    // ordering std::stable_sort requires.
    std::erase_if(colors, [](const GradientColorKey& k) { return !std::isfinite(k.time); });
    std::erase_if(alphas, [](const GradientAlphaKey& k) { return !std::isfinite(k.time); });
    gradient.SetKeys(std::move(colors), std::move(alphas));
}

}  // namespace

// The initialiser runs the registration during static initialisation. As a static member's
// initialiser it may name the private fields.
const bool Gradient::registered_ = [] {
    RegisterType<GradientColorKey>("GradientColorKey")
        .Field("color", &GradientColorKey::color)
        .Field("time", &GradientColorKey::time);
    RegisterType<GradientAlphaKey>("GradientAlphaKey")
        .Field("alpha", &GradientAlphaKey::alpha)
        .Field("time", &GradientAlphaKey::time);
    RegisterEnum<GradientMode>("GradientMode", {{"Blend", 0}, {"Fixed", 1}});
    RegisterType<Gradient>("Gradient")
        .Field("colorKeys", &Gradient::colorKeys_)
        .Field("alphaKeys", &Gradient::alphaKeys_)
        .Field("mode", &Gradient::mode_)
        .AfterRead(&CheckAfterRead);
    return true;
}();

Gradient::Gradient(std::vector<GradientColorKey> colorKeys,
                   std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    SortByTime(colorKeys_);
    SortByTime(alphaKeys_);
}

Color Gradient::Evaluate(float time) const {
    // Infinity is also read as time 0, so it does not give the last key.
    if (!std::isfinite(time)) {
        time = 0;
    }
    Rgb rgb{1, 1, 1};
    if (!colorKeys_.empty()) {
        rgb = Sample(colorKeys_, time, mode_, [](const GradientColorKey& k) {
            return Rgb{k.color.r, k.color.g, k.color.b};
        });
    }
    float alpha = 1;
    // Colour and alpha keys may differ in number and times; they share just the time and the mode.
    if (!alphaKeys_.empty()) {
        alpha = Sample(alphaKeys_, time, mode_, [](const GradientAlphaKey& k) { return k.alpha; });
    }
    return Color(rgb.r, rgb.g, rgb.b, alpha);
}

}  // namespace engine
