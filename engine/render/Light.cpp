/*
 * Registers the light and its two enums during static initialisation, tying authored names to
 * private members.
 */
#include "engine/render/Light.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

const bool Light::kRegistered = [] {
    // Both enums come before the type whose fields use them, and their numbers must match the
    // enumerators in the header.
    RegisterEnum<LightType>("LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
    RegisterEnum<LightShadows>("LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
    RegisterType<Light>("Light")
        .Base<Behaviour>()
        .Field("type", &Light::type_)
        .Field("color", &Light::color_)
        .Field("intensity", &Light::intensity_)
        .Field("range", &Light::range_)
        .Field("spotAngle", &Light::spotAngle_)
        .Field("bounceIntensity", &Light::bounceIntensity_)
        .Field("cullingMask", &Light::cullingMask_)
        .Field("shadows", &Light::shadows_);
    return true;
}();

}  // namespace engine
