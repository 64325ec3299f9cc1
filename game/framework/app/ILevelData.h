#pragma once

#include <string>
#include <string_view>

// The selected level as the framework sees it: the catalogue entry's index,
// the scene that opens it and the sub-scene. The level catalogue belongs to
// the missions subsystem, whose LevelData implements this; it makes the one
// record ApplicationManager keeps for the run (MissionsLink::MakeLevelData).
class ILevelData {
public:
    virtual ~ILevelData() = default;

    // The catalogue entry's index; 0 without an entry.
    [[nodiscard]] virtual int index() const = 0;
    // The scene name: lower case when set by Set, as parsed otherwise; ""
    // when none.
    [[nodiscard]] virtual const std::string& name() const = 0;
    // The sub-scene; 0 (or less) for a level's own scene.
    [[nodiscard]] virtual int subIndex() const = 0;
    // No catalogue entry is selected.
    [[nodiscard]] virtual bool Empty() const = 0;
    [[nodiscard]] bool IsSingleSceneLevel() const { return subIndex() <= 0; }

    // No entry, name "", sub-scene 0.
    virtual void Reset() = 0;
    // Selects level `index` in sub-scene `subIndex` when the catalogue has
    // the level and its scene is built (sub-scene 0 falls back to sub-scene 1
    // when the level's own scene is not built). False, and nothing changed,
    // otherwise.
    virtual bool Set(int index, int subIndex) = 0;
    // Selects the level a scene name ("Level_03", "level_03_2") opens. False,
    // and nothing changed, for any other name.
    virtual bool ParseFromSceneName(std::string_view scene) = 0;
};
