#pragma once

#include <cstdint>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// A small, fast, seedable pseudo-random generator (xorshift128). The sequence depends
// only on the seed, so the same seed replays the same run on every platform. Not for
// anything security related. Not thread safe: give each thread its own generator.
class Random {
public:
    // Seeded with 0.
    Random() { InitState(0); }
    explicit Random(int seed) { InitState(seed); }

    // Restarts the sequence from seed; every int (0 included) is a valid seed.
    void InitState(int seed);

    // The generator the whole run shares, seeded with 0 until someone calls
    // InitState on it (the headless host does so from its --seed option).
    static Random& Shared();

    // Next raw 32 random bits.
    std::uint32_t NextUInt();
    // In [0, 1], both ends included.
    float Value();
    // In [min, max], both ends included (the order of min and max does not matter).
    float Range(float min, float max);
    // In [min, max): max itself is never returned. Returns min when max <= min.
    int Range(int min, int max);

    // Uniform over the solid unit ball.
    Vector3 InsideUnitSphere();
    // Uniform over the unit disc.
    Vector2 InsideUnitCircle();
    // Uniform over the unit sphere's surface (length 1).
    Vector3 OnUnitSphere();
    // A uniformly distributed rotation.
    Quaternion RotationUniform();

private:
    std::uint32_t state_[4] = {};
};

}  // namespace engine
