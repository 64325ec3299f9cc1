/*
 * Resolves a level and sub-level to a catalogue entry and a scene name, in both directions. Set
 * starts from numbers and requires both the entry and a built scene; ParseFromSceneName starts
 * from a scene name and requires only its form. Both take a copy of the entry from LevelsManager.
 */
#include "game/missions/levels/LevelData.h"

#include <charconv>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/StringCase.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/missions/levels/LevelsManager.h"

namespace {

// Null without a levels manager too, so callers treat that like a level missing from the
// catalogue.
const LevelDescriptor* Descriptor(int index) {
    const LevelsManager* manager = LevelsManager::Instance();
    return manager != nullptr ? manager->GetDescriptor(index) : nullptr;
}

// The whole text must be the number: "07" gives 7, while "7x" and an empty text fail. `out` may
// already be changed on failure, as "7x" stores 7.
bool ParseInt(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the end so that the last part is pushed as well: "level_07_2" gives three
    // parts, and a trailing separator gives an empty one. The parts are views into `text` and must
    // not outlive it.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

std::string LevelData::SceneName(int index) {
    return engine::Format("Level_{0:00}{1}", index, "");
}

std::string LevelData::SceneName(int index, int subIndex) {
    return engine::Format("Level_{0:00}_{1}{2}", index, subIndex, "");
}

void LevelData::Reset() {
    descriptor.reset();
    sceneName.clear();
    sub = 0;
}

bool LevelData::Set(int index, int subIndex) {
    const LevelDescriptor* entry = Descriptor(index);
    if (entry == nullptr) {
        return false;
    }
    std::string scene;
    // Index 3 with sub-level 0 tries "level_03" first; if that is not in the build, it moves on to
    // "level_03_1" and sub becomes 1.
    if (subIndex <= 0) {
        scene = engine::ToLowerAscii(SceneName(index));
        if (!ApplicationManager::HasSceneInBuild(scene)) {
            subIndex = 1;
            scene = engine::ToLowerAscii(SceneName(index, subIndex));
        }
    } else {
        scene = engine::ToLowerAscii(SceneName(index, subIndex));
    }
    if (!ApplicationManager::HasSceneInBuild(scene)) {
        return false;
    }
    // Members change only after both checks have passed, so a refused level leaves the earlier
    // selection intact.
    descriptor = *entry;
    sceneName = std::move(scene);
    sub = subIndex;
    return true;
}

bool LevelData::ParseFromSceneName(std::string_view scene) {
    const std::vector<std::string_view> parts = Split(scene, '_');
    int index = 0;
    int subIndex = 0;
    if (parts.size() < 2 || parts.size() > 3 || engine::ToLowerAscii(parts[0]) != "level" ||
        !ParseInt(parts[1], index) || (parts.size() == 3 && !ParseInt(parts[2], subIndex))) {
        return false;
    }
    const LevelDescriptor* entry = Descriptor(index);
    // A well-formed name succeeds even without a catalogue entry; Empty() is then true and index()
    // gives 0, while the scene name and sub-scene are still set.
    descriptor = entry != nullptr ? std::optional<LevelDescriptor>(*entry) : std::nullopt;
    sceneName = std::string(scene);
    sub = subIndex;
    return true;
}
