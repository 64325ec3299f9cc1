#pragma once

#include <string_view>
#include <vector>

#include "game/framework/audio/AudioClipConfig.h"
#include "game/framework/core/SingletonScriptableObject.h"

// Every named sound of the game: the resource "ConfigSoundConfig", loaded
// on first use and kept for the run. The authoring tool keeps Sounds sorted
// by Name (ordinal).
class SoundConfig final : public SingletonScriptableObject<SoundConfig> {
public:
    std::vector<AudioClipConfig> Sounds;

    // The first record whose Name equals `name` exactly, or null. The
    // pointer lives as long as this asset.
    [[nodiscard]] const AudioClipConfig* GetClip(std::string_view name) const;
};
