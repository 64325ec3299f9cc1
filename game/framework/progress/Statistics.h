#pragma once

// Named event counters, kept twice: for the current level (emptied at each
// scene change, carried in checkpoints) and for the whole game (kept in
// "statistics.dat" in the persistent data folder as the record
// "StatisticsData" {Data: list of "StatisticsDataElement" {EventName, Quantity}}).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

enum class StatisticsEventType : std::int32_t { FireKillUsed = 0, SilentKillUsed = 1 };

class StatisticsDataElement {
public:
    std::string EventName;
    std::int32_t Quantity = 0;
    // Ids already counted by distinct events; never stored.
    std::vector<std::int32_t> DistinctIDs;
};

class StatisticsData {
public:
    // In order of first occurrence, at most one element per name.
    std::vector<StatisticsDataElement> Data;

    // Counts `name` (exact, case-sensitive): with `id` other than -1 only once
    // per id; `val` -1 adds one, any other value replaces the count.
    void CustomEvent(std::string_view name, std::int32_t val, std::int32_t id);
    // The count of the first element with that name, else 0.
    [[nodiscard]] std::int32_t GetEventCount(std::string_view name) const;
};

class Statistics {
public:
    Statistics() = delete;

    static StatisticsData LevelStatisticsData;
    static StatisticsData GameStatisticsData;
    // Raised with the name of every counted event.
    static engine::Event<std::string> OnCustomEvent;

    // Loads the whole-game counters; once, when the first scene has loaded.
    static void Init();
    static void CustomEvent(std::string_view name);
    static void CustomEvent(StatisticsEventType type);
    // Counted once per id in the level, every time in the whole game.
    static void DistinctEvent(std::string_view name, std::int32_t id);
    static void DistinctEvent(StatisticsEventType type, std::int32_t id);
    [[nodiscard]] static std::int32_t GetEventCount(std::string_view name, bool global);

    // The whole-game counters to and from the file. A missing file gives
    // empty counters; one that cannot be used (not a regular file, no
    // permission, damaged) too, with a warning naming it and the reason, and
    // it is kept aside as "statistics.dat.corrupt"; a failed write is a
    // warning.
    static bool SaveGameData();
    static void LoadGameData();
    [[nodiscard]] static std::string Path();

    [[nodiscard]] static std::string_view NameOf(StatisticsEventType type);
};
