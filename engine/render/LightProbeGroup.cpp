/*
 * Registers the probe record during static initialisation, then the group whose "probes" field is
 * a list of those records.
 */
#include "engine/render/LightProbeGroup.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

const bool LightProbeGroup::kRegistered = [] {
    RegisterType<LightProbe>("LightProbe")
        .Field("position", &LightProbe::position)
        .Field("coefficients", &LightProbe::coefficients);
    RegisterType<LightProbeGroup>("LightProbeGroup")
        .Base<Behaviour>()
        .Field("probes", &LightProbeGroup::probes_);
    return true;
}();

}  // namespace engine
