#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "game/framework/audio/AudioClipConfig.h"

// Where the sound manager finds the guards' voice phrases: the AI's phrase
// configuration sets the finder once (bundle and phrase name in, the
// phrase's record out, for the current language). Without a finder, or for
// an unknown phrase, nothing is found; the finder logs its own errors.
class PhraseSource {
public:
    using Finder = std::function<std::optional<AudioClipConfig>(std::string_view bundle,
                                                                std::string_view phrase)>;

    PhraseSource() = delete;

    static void SetFinder(Finder finder) { Held() = std::move(finder); }
    [[nodiscard]] static std::optional<AudioClipConfig> Find(std::string_view bundle,
                                                             std::string_view phrase) {
        const Finder& finder = Held();
        return finder ? finder(bundle, phrase) : std::nullopt;
    }

private:
    static Finder& Held() {
        static Finder finder;
        return finder;
    }
};
