#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/framework/audio/AudioClipConfig.h"

// The recorded phrases of one bundle in one language, found by name: the
// configuration asset at "Audio/Phrases/{bundle}/{language}/config". The
// sound manager's phrase finder (PhraseSource) is this class: it asks for
// the bundle in the current language.
//
// Phrase sets are kept for the whole run, one per resource path, the first
// time each path is asked for. A language without its own set is warned
// about once ("Missing: <path> fallback to en") and gets the English set; a
// bundle without even that is an error once ("Missing: <path>") and an empty
// set, so its phrases play nothing. Bundle and language names are plain
// names (letters, digits, '_' and, for the language, one '-' part); any
// other text would change which file is read and is refused with an error.
//
// Authored type "PhraseConfig": Sounds (AudioClipConfig records; the
// authoring script keeps them sorted by Name). Main thread only.
class PhraseConfig final : public engine::Asset {
public:
    static constexpr std::string_view RESOURCE_MASK = "Audio/Phrases/{0}/{1}/config";
    static constexpr std::string_view kFallbackLanguage = "en";

    std::vector<AudioClipConfig> Sounds;

    // The phrase set of `bundle` in `lang` (empty: the current language of
    // the localized texts). Never null.
    [[nodiscard]] static std::shared_ptr<PhraseConfig> GetBundle(std::string_view bundle,
                                                                 std::string_view lang = {});
    // The language part a path uses: the text before the first '-' ("pt-BR"
    // gives "pt"); "en" for an empty one.
    [[nodiscard]] static std::string LanguagePrefix(std::string_view lang);

    // The first record named exactly `name`; null (and the error "No
    // AudioClip available with name <name>") when there is none. The pointer
    // lives as long as this set.
    [[nodiscard]] const AudioClipConfig* GetClip(std::string_view name) const;

    // Forgets every kept set (tests that change the resource folder).
    static void ResetForTests();
};
