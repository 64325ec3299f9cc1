#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerSnapshot.h"
#include "game/framework/audio/IRoomMap.h"

// One tile of a level's room map: the 1 m square around the whole-metre
// point (x, z) of the floor.
struct LevelRoomTile {
    int x = 0;
    int z = 0;

    friend bool operator==(const LevelRoomTile&, const LevelRoomTile&) = default;
};

// One room of a level's room map (authored in LevelRoomData, type
// "LevelRoom"). The authored field "SnapShot" is read through SnapShot().
struct LevelRoom final : ILevelRoom {
    // Compared exactly with the theme table's room names.
    std::string name;
    // The room's mixer snapshot (a mixer's sub-asset, "Audio/Main_mixer/
    // Inside"); null when the room has none.
    std::shared_ptr<engine::AudioMixerSnapshot> snapShot;
    // A street: steps there make water ripples.
    bool isSteet = false;
    // The map tiles the room owns; a tile listed by several rooms belongs to
    // the first of them in the map's room list.
    std::vector<LevelRoomTile> tiles;

    [[nodiscard]] const std::string& RoomName() const override { return name; }
    [[nodiscard]] std::shared_ptr<engine::AudioMixerSnapshot> SnapShot() const override {
        return snapShot;
    }
    [[nodiscard]] bool IsSteet() const override { return isSteet; }
};
