#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/framework/save/ISaved.h"

// One row of a level's room-to-theme table.
struct RoomAudio {
    std::string Room;   // a room name of the level's room map
    std::string Audio;  // a sound name
};

// The level's music theme: it follows the room the local player stands in
// and is restored with checkpoints. One per level scene, on an object it
// makes saveable (a save gate is added when the object has none).
//
// Authored type "LevelTheme": AudioClipName (the starting theme; saved with
// checkpoints), RoomsAudio.
class LevelTheme final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    // The sound name of the current theme.
    std::string AudioClipName;
    // Looked up every frame; of two entries for one room the later decides.
    std::vector<RoomAudio> RoomsAudio;

    // After a checkpoint restore: plays the restored theme once no load runs.
    void OnLoad() override;

protected:
    // Makes the object saveable and undoes a global pause left by the
    // previous level (listener unpaused at full volume).
    void Awake() override;
    void Start() override;
    // While a level is the active scene: the theme of the player's room,
    // without restarting a theme that already plays.
    void Update() override;

private:
    engine::Routine PlayWhenLoaded();
    void RestartPlay();

    engine::RoutineHandle play_;
};
