/*
 * Ties the authored field names of the image effects to their private members during static
 * initialisation, and holds the one setter too long for the header. Each kRegistered is a static
 * member, which is what lets its lambda name private fields. Initialisers in one source file run
 * from top to bottom, so ImageEffect is registered before the effects that name it as their base.
 */
#include "engine/render/ImageEffects.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

const bool ImageEffect::kRegistered = [] {
    RegisterType<ImageEffect>("ImageEffect")
        .Base<Behaviour>()
        .Field("material", &ImageEffect::material_);
    return true;
}();

const bool BlurPostProcess::kRegistered = [] {
    RegisterType<BlurPostProcess>("BlurPostProcess")
        .Base<ImageEffect>()
        .Field("Intensity", &BlurPostProcess::intensity_);
    return true;
}();

const bool ScreenOverlay::kRegistered = [] {
    // The enum is registered ahead of the type whose field uses it. These numbers must match the
    // values of OverlayBlendMode.
    RegisterEnum<OverlayBlendMode>(
        "OverlayBlendMode",
        {{"Additive", 0}, {"ScreenBlend", 1}, {"Multiply", 2}, {"Overlay", 3}, {"AlphaBlend", 4}});
    RegisterType<ScreenOverlay>("ScreenOverlay")
        .Base<ImageEffect>()
        .Field("intensity", &ScreenOverlay::intensity_)
        .Field("texture", &ScreenOverlay::texture_)
        .Field("blendMode", &ScreenOverlay::blendMode_);
    return true;
}();

const bool Tonemapping::kRegistered = [] {
    RegisterType<Tonemapping>("Tonemapping")
        .Base<ImageEffect>()
        .Field("lutEnabled", &Tonemapping::lutEnabled_)
        .Field("lut", &Tonemapping::lut_)
        .Field("lutContribution", &Tonemapping::lutContribution_);
    return true;
}();

void Tonemapping::SetColorLookup(const ColorLookupSettings& settings) {
    lutEnabled_ = settings.enabled;
    lut_ = settings.texture;
    // A contribution of 1.4 is stored as 1 and -0.2 as 0, so ColorLookup() can return a different
    // number from the one passed in.
    lutContribution_ = Mathf::Clamp01(settings.contribution);
}

const bool Antialiasing::kRegistered = [] {
    RegisterType<Antialiasing>("Antialiasing").Base<ImageEffect>();
    return true;
}();

const bool Bloom::kRegistered = [] {
    RegisterType<Bloom>("Bloom")
        .Base<ImageEffect>()
        .Field("intensity", &Bloom::intensity_)
        .Field("threshold", &Bloom::threshold_);
    return true;
}();

const bool Sharpen::kRegistered = [] {
    RegisterType<Sharpen>("Sharpen").Base<ImageEffect>().Field("intensity", &Sharpen::intensity_);
    return true;
}();

}  // namespace engine
