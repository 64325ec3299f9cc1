/*
 * Gives audio components a level and characters that a test can steer through plain public fields.
 * The room map, and a character built as the local player, put themselves into static links when
 * they wake; the code under test finds them there without being handed a pointer. Other characters
 * register nowhere and have to be found through the object hierarchy. Neither component asks for
 * frame updates, so their state changes only when a test changes it or, for the lookup counter,
 * when a room is asked for.
 */
#pragma once

// Stand-ins for what later subsystems give the sound components: a room
// map of whole tiles and a character.

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/Behaviour.h"
#include "game/framework/audio/IAudioCharacter.h"
#include "game/framework/audio/IRoomMap.h"

namespace audio_test {

struct FakeRoom final : ILevelRoom {
    std::string name;
    std::shared_ptr<engine::AudioMixerSnapshot> snapshot;
    bool street = false;
    std::vector<std::pair<int, int>> tiles;  // (x, z)

    [[nodiscard]] const std::string& RoomName() const override { return name; }
    [[nodiscard]] std::shared_ptr<engine::AudioMixerSnapshot> SnapShot() const override {
        return snapshot;
    }
    [[nodiscard]] bool IsSteet() const override { return street; }
};

// Registers itself as the level's room map when created.
class FakeRoomMap final : public engine::Behaviour, public IRoomMap {
public:
    bool hasData = true;
    std::vector<FakeRoom> rooms;
    int lookups = 0;

    // A room of one tile at (x, z).
    FakeRoom& Add(std::string name, int x, int z) {
        // The reference points into the vector and the next Add may move the rooms, so it should
        // be used at once and not kept. The same holds for pointers returned by GetRoom.
        FakeRoom& room = rooms.emplace_back();
        room.name = std::move(name);
        room.tiles.emplace_back(x, z);
        return room;
    }

    [[nodiscard]] bool HasLevelRoomData() override { return hasData; }
    [[nodiscard]] const ILevelRoom* GetRoom(const engine::Vector3& position) override {
        // Counted before the data check, so a caller that skips HasLevelRoomData is noticed too.
        ++lookups;
        if (!hasData) {
            return nullptr;
        }
        // Tiles are centred on whole coordinates and height is ignored: (1.2, 0.8) belongs to tile
        // (1, 1) and x = 2.4 to tile 2. With the default rounding, halves go to the even
        // neighbour, so tests do better to avoid them.
        const int x = static_cast<int>(std::nearbyint(position.x));
        const int z = static_cast<int>(std::nearbyint(position.z));
        for (const FakeRoom& room : rooms) {
            for (const auto& [tx, tz] : room.tiles) {
                if (tx == x && tz == z) {
                    return &room;
                }
            }
        }
        return nullptr;
    }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override { IRoomMap::Link.Fill(*this); }
};

// A character; the local player registers itself when created.
class FakeCharacter final : public engine::Behaviour, public IAudioCharacter {
public:
    // Awake reads this flag, so it comes in through the constructor; a field set after
    // AddComponent would be too late for the registration.
    explicit FakeCharacter(bool localPlayer = false) : localPlayer_(localPlayer) {}

    bool dead = false;
    bool run = false;
    bool zombie = false;

    [[nodiscard]] bool IsLocalPlayer() const override { return localPlayer_; }
    [[nodiscard]] bool IsDead() const override { return dead; }
    [[nodiscard]] bool IsRun() const override { return run; }
    [[nodiscard]] bool IsZombie() const override { return zombie; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override {
        if (localPlayer_) {
            IAudioCharacter::LocalPlayerLink.Fill(*this);
        }
    }

private:
    bool localPlayer_;
};

}  // namespace audio_test
