/*
 * Registers the sound list with the engine's type registry and finds records by a linear scan, so
 * a lookup does not depend on Sounds being sorted.
 */
#include "game/framework/audio/SoundConfig.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SoundConfig>("SoundConfig").Field("Sounds", &SoundConfig::Sounds);
    return true;
}();

}  // namespace

const AudioClipConfig* SoundConfig::GetClip(std::string_view name) const {
    for (const AudioClipConfig& record : Sounds) {
        if (record.Name == name) {
            return &record;
        }
    }
    return nullptr;
}
