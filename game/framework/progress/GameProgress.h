#pragma once

// Which levels the player has won and which of each level's three objectives
// were ever achieved, kept in "progress.data" in the persistent data folder:
// the record "Progress" {Version, Levels: list of "LevelProgress" {Index,
// Success, ObjectiveMask: array of bool}}.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ValueType.h"

class LevelProgress {
public:
    std::int32_t Index = 0;
    bool Success = false;
    // One flag per objective; a new entry has three.
    std::vector<engine::Flag> ObjectiveMask;
};

class Progress {
public:
    std::int32_t Version = 1;
    // In the order the entries were first made.
    std::vector<LevelProgress> Levels;
};

class GameProgress {
public:
    GameProgress() = delete;

    static constexpr std::int32_t ProgressVersion = 1;
    // Objectives every level has.
    static constexpr std::size_t ObjectiveCount = 3;

    // The record in use; the first call loads it.
    [[nodiscard]] static ::Progress& Progress();
    // A copy of the level's entry, made (unsaved) with three false flags when
    // missing. A copy, since a later call that makes an entry moves the
    // others; changes go through SetLevelProgress.
    [[nodiscard]] static LevelProgress GetLevel(std::int32_t index);
    // Merges a won run: the flags are OR-ed in and the level counts as won.
    // Masks of different lengths (an entry stored by another version) merge
    // bit by bit over the longer one.
    static void SetLevelProgress(std::int32_t index, const std::vector<bool>& objectiveMask);
    // Records the won level: the selected level's index with the mission
    // runner's objective flags (none achieved without a runner), then saves.
    static void OnLevelComplete();
    // Writes the record in use; a failure is the warning "Failed saving
    // progress to {0}: {reason}".
    static bool SaveProgress();
    // Reads the file: a missing one gives the defaults quietly; one that
    // cannot be used (not a regular file, no permission, damaged) the
    // defaults and the warning "Failed loading progress from {0}: {reason}",
    // and it is kept aside as "progress.data.corrupt".
    [[nodiscard]] static std::unique_ptr<::Progress> LoadProgress();
    [[nodiscard]] static std::unique_ptr<::Progress> GetDefaultProgress();
    // The defaults, saved.
    static void Reset();
    [[nodiscard]] static std::string ProgressPath();

    static void ResetForTests();

private:
    // The position of the level's entry in the record in use, made when missing.
    [[nodiscard]] static std::size_t EntryOf(std::int32_t index);
};
