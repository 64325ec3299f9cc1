/*
 * Finds phrase records by bundle, language and name, and hands them to the audio framework through
 * PhraseSource::Finder. A lookup runs from FindPhrase through GetBundle, which checks the names,
 * consults the shared cache and loads or falls back, to GetClip, which searches the set.
 */
#include "game/ai/voice/PhraseConfig.h"

#include <map>
#include <optional>

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/platform/Localization.h"
#include "game/framework/audio/PhraseSource.h"

namespace {

std::optional<AudioClipConfig> FindPhrase(std::string_view bundle, std::string_view phrase) {
    // The temporary pointer to the set is gone after this line; the record stays valid because the
    // cache still holds the set. Returning a copy frees the caller from that lifetime.
    const AudioClipConfig* record = PhraseConfig::GetBundle(bundle)->GetClip(phrase);
    if (record == nullptr) {
        return std::nullopt;
    }
    return *record;
}

const bool kRegistered = [] {
    engine::RegisterType<PhraseConfig>("PhraseConfig").Field("Sounds", &PhraseConfig::Sounds);
    PhraseSource::Finder.Fill(&FindPhrase);
    return true;
}();

std::map<std::string, std::shared_ptr<PhraseConfig>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<PhraseConfig>, std::less<>> cache;
    return cache;
}

bool IsNameCharacter(char c) {
    // Plain ASCII ranges, so the answer does not depend on the locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A name that can only name one folder: no separators, dots or spaces.
bool IsPlainName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (!IsNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

std::string PathOf(std::string_view bundle, std::string_view prefix) {
    return engine::Format(PhraseConfig::RESOURCE_MASK, bundle, prefix);
}

// The set at `path`, or null without a word when no such resource exists.
std::shared_ptr<PhraseConfig> LoadQuietly(const std::string& path) {
    if (!engine::Resources::Exists(path)) {
        return nullptr;
    }
    return engine::Resources::Load<PhraseConfig>(path);
}

}  // namespace

std::string PhraseConfig::LanguagePrefix(std::string_view lang) {
    // Without a '-' find gives npos and the whole text is kept; "-BR" leaves nothing and so
    // becomes the fallback.
    const std::string_view prefix = lang.substr(0, lang.find('-'));
    return prefix.empty() ? std::string(kFallbackLanguage) : std::string(prefix);
}

std::shared_ptr<PhraseConfig> PhraseConfig::GetBundle(std::string_view bundle,
                                                      std::string_view lang) {
    const std::string language =
        lang.empty() ? engine::Localization::CurrentLanguage() : std::string(lang);
    std::string prefix = LanguagePrefix(language);
    if (!IsPlainName(prefix)) {
        engine::Debug::LogErrorFormat(
            "Phrases: the language '{0}' is not a plain name; its phrases are not looked for",
            language);
        prefix = std::string(kFallbackLanguage);
    }
    if (!IsPlainName(bundle)) {
        engine::Debug::LogErrorFormat("Phrases: the bundle '{0}' is not a plain name; no phrases",
                                      bundle);
        // One shared empty set, kept outside the cache, so each request with a bad bundle name
        // logs its error again.
        static const auto kNone = std::make_shared<PhraseConfig>();
        return kNone;
    }
    const std::string path = PathOf(bundle, prefix);
    auto& cache = Cache();
    if (const auto kept = cache.find(path); kept != cache.end()) {
        return kept->second;
    }
    std::shared_ptr<PhraseConfig> set = LoadQuietly(path);
    // When the fallback language itself was asked for, a second try would only look at the same
    // path.
    if (!set && prefix != kFallbackLanguage) {
        engine::Debug::LogWarning("Missing: " + path + " fallback to en");
        set = LoadQuietly(PathOf(bundle, kFallbackLanguage));
    }
    if (!set) {
        engine::Debug::LogError("Missing: " + path);
        set = std::make_shared<PhraseConfig>();
    }
    // Kept under the path asked for, whatever was found: if "de" is missing, its path maps to the
    // English set and the search and its messages do not recur. A resource added later goes unseen
    // until the cache is cleared.
    cache.emplace(path, set);
    return set;
}

const AudioClipConfig* PhraseConfig::GetClip(std::string_view name) const {
    // Searched linearly, so the result does not rely on the records being sorted. The pointer
    // leads into Sounds, and changing that vector can invalidate it.
    for (const AudioClipConfig& record : Sounds) {
        if (record.Name == name) {
            return &record;
        }
    }
    engine::Debug::LogError("No AudioClip available with name " + std::string(name));
    return nullptr;
}

void PhraseConfig::ResetForTests() {
    // Sets still held through a shared pointer survive this; bare record pointers from GetClip do
    // not keep theirs alive.
    Cache().clear();
}
