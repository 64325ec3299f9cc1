#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/framework/app/ILevelData.h"
#include "game/missions/levels/LevelDescriptor.h"

// The selected level: its catalogue entry, the scene that opens it and the
// sub-scene. ApplicationManager keeps one for the run (its currentLevel).
class LevelData final : public ILevelData {
public:
    // A copy of the catalogue entry; none when no level is selected.
    std::optional<LevelDescriptor> descriptor;
    std::string sceneName;
    int sub = 0;

    [[nodiscard]] int index() const override { return descriptor ? descriptor->Index : 0; }
    [[nodiscard]] const std::string& name() const override { return sceneName; }
    [[nodiscard]] int subIndex() const override { return sub; }
    [[nodiscard]] bool Empty() const override { return !descriptor.has_value(); }

    void Reset() override;
    // For subIndex <= 0 the scene "level_{index:00}", else (or when that is
    // not built) "level_{index:00}_{sub}" with sub-scene 1 for subIndex <= 0;
    // false, and nothing changed, when the catalogue lacks the level or the
    // scene is not built.
    bool Set(int index, int subIndex) override;
    // "level_N" (sub-scene 0) or "level_N_S", the word compared in lower
    // case: the catalogue entry of N (none when the catalogue lacks it), the
    // name as given and the sub-scene. Anything else is false.
    bool ParseFromSceneName(std::string_view scene) override;

    // "Level_{0:00}{1}" and "Level_{0:00}_{1}{2}" with an empty last part.
    [[nodiscard]] static std::string SceneName(int index);
    [[nodiscard]] static std::string SceneName(int index, int subIndex);
};
