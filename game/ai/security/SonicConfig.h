#pragma once

#include <cstdint>

// The kinds of noise, numbered as the level's table of SonicConfig entries
// is indexed.
enum class SonicEvent : std::int32_t {
    GuardWalk = 0,
    GuardRun = 1,
    PlayerWalk = 2,
    PlayerRun = 3,
    DoorNoise = 4,
    GunNoise = 5,
    GuardGunNoise = 6,
    GuardDoorNoise = 7,
    BaltNoise = 8,
    VaseNoise = 9,
    BootleNoise = 10,
};

// How one kind of noise carries (level data). Volume: loudness at the
// source; Distance: range in metres; SonicEvent: the kind described
// (informational: the entry's place in the table decides); UsesAI: guards
// can hear it; IsTrack: a noise ring is shown.
//
// Authored type "SonicConfig"; fields "Volume", "Distance", "SonicEvent",
// "UsesAI", "IsTrack".
struct SonicConfig {
    float Volume = 0.0f;
    float Distance = 0.0f;
    SonicEvent Event = SonicEvent::GuardWalk;
    bool UsesAI = false;
    bool IsTrack = false;
};
