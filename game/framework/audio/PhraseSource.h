#pragma once

#include <optional>
#include <string_view>

#include "game/framework/audio/AudioClipConfig.h"
#include "game/framework/core/Seam.h"

// Where the sound manager finds the guards' voice phrases: bundle and phrase
// name in, the phrase's record for the current language out. The finder logs
// its own errors; an unknown phrase is none.
class PhraseSource {
public:
    PhraseSource() = delete;

    // No subsystem of this build fills it (the AI's phrase configuration is
    // the one to; tests fill it with a table of their own). Unfilled, no
    // phrase is found and guards stay silent.
    static constinit inline Seam<std::optional<AudioClipConfig>(std::string_view bundle,
                                                                std::string_view phrase)>
        Finder{"PhraseSource::Finder", "no phrase is found: guards stay silent"};

    // The phrase's record, or none (unknown, or the seam unfilled).
    [[nodiscard]] static std::optional<AudioClipConfig> Find(std::string_view bundle,
                                                             std::string_view phrase) {
        return Finder.Call(bundle, phrase);
    }
};
