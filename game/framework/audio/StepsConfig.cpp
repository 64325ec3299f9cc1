/*
 * Looks up the sound record for a step by two exact names, first the walker's group and then the
 * surface within it. The data comes from one asset that is loaded on demand, held in a single
 * shared pointer and filled through the type registration below. Callers take the asset from
 * instance(), check it for null and then ask it for records, which stay inside the asset's own
 * lists.
 */
#include "game/framework/audio/StepsConfig.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"

namespace {

// Registration is a side effect of initialising this constant, so no other code has to call it.
// The strings are the names used in authored data and must stay in step with the assets.
const bool kRegistered = [] {
    engine::RegisterType<StepsGroup>("StepsGroup")
        .Field("Name", &StepsGroup::Name)
        .Field("Sounds", &StepsGroup::Sounds);
    engine::RegisterType<StepsConfig>("StepsConfig").Field("stepGroups", &StepsConfig::stepGroups);
    return true;
}();

}  // namespace

std::shared_ptr<StepsConfig>& StepsConfig::_instance() {
    // A function-local static is built on the first call, so it does not depend on the
    // initialisation order of other files. The reference lets instance() and ResetForTests()
    // change the same pointer.
    static std::shared_ptr<StepsConfig> held;
    return held;
}

std::shared_ptr<StepsConfig> StepsConfig::instance() {
    std::shared_ptr<StepsConfig>& held = _instance();
    if (!held) {
        held = engine::Resources::Load<StepsConfig>(kResourcePath);
    }
    return held;
}

void StepsConfig::ResetForTests() {
    _instance().reset();
}

const AudioClipConfig* StepsConfig::GetClip(std::string_view stepGroup, std::string_view stepName,
                                            bool ignoreMissing) const {
    const AudioClipConfig* found = nullptr;
    for (const StepsGroup& group : stepGroups) {
        if (group.Name != stepGroup) {
            continue;
        }
        for (const AudioClipConfig& record : group.Sounds) {
            if (record.Name == stepName) {
                found = &record;
                break;
            }
        }
        // Only the first group with the name is searched. If a second "zombie" group held the
        // wanted step, it would not be reached.
        break;
    }
    // A missing group and a missing step both end here, and the message names only the step.
    if (found == nullptr && !ignoreMissing) {
        engine::Debug::LogError("No AudioClip available with name " + std::string(stepName));
    }
    return found;
}
