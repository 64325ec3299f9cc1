#pragma once

#include <cstdint>

// A guard's current activity, written by its behaviour-tree graph and read by
// the rest of the game (the nearest-guard queries, the voice, the markers).
enum class GuardStates : std::int32_t {
    Dead = 0,
    Stun = 1,
    BloodPath = 2,
    Patrol = 3,
    Check = 4,
    Search = 5,
    EnemyFind = 6,
    Attack = 7,
    Retreat = 8,
    ContainerExtractor = 9,
    Blindless = 10,
    SmokeEffect = 11,
    Contusuion = 12,
    SmokeAttack = 13,
};

// The state's name as files and logs write it ("Patrol"); "?" outside the list.
[[nodiscard]] inline const char* GuardStateName(GuardStates state) {
    constexpr const char* kNames[] = {
        "Dead",      "Stun",        "BloodPath",  "Patrol",     "Check",
        "Search",    "EnemyFind",   "Attack",     "Retreat",    "ContainerExtractor",
        "Blindless", "SmokeEffect", "Contusuion", "SmokeAttack"};
    const auto index = static_cast<int>(state);
    return index >= 0 && index < 14 ? kNames[index] : "?";
}
