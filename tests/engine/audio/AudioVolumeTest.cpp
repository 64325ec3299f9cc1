/*
 * Checks the arithmetic that turns a source's settings into one loudness factor. The first two
 * tests cover the building blocks, decibel conversion and distance rolloff, with tables of inputs
 * and results. The last combines them on a real source, changing one setting at a time so that
 * each expected product differs by a known factor.
 */
#include "engine/audio/AudioVolume.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

TEST(AudioVolume, DecibelsAndGainsConvertBothWaysWithMinus80AsSilence) {
    // Gain is 10 to the power dB / 20, so -20 dB gives 0.1 and -6.0206 dB gives 0.5. From -80 dB
    // down the gain is 0.
    const struct {
        float db;
        float gain;
    } cases[] = {{0, 1}, {-20, 0.1f}, {-80, 0}, {-120, 0}, {20, 10}, {-6.0206f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db);
        EXPECT_NEAR(DecibelsToGain(c.db), c.gain, 1e-4f);
    }
    EXPECT_EQ(GainToDecibels(1), 0.0f);
    EXPECT_NEAR(GainToDecibels(0.1f), -20.0f, 1e-4f);
    EXPECT_EQ(GainToDecibels(0), -80.0f);
    EXPECT_EQ(GainToDecibels(-1), -80.0f);
    EXPECT_EQ(GainToDecibels(1e-9f), -80.0f) << "below the floor";
    EXPECT_EQ(GainToDecibels(1000), 20.0f) << "above the ceiling";
    EXPECT_EQ(DecibelsToGain(std::nanf("")), 0.0f);
}

TEST(AudioVolume, RolloffFollowsTheModeBetweenTheDistances) {
    using M = AudioRolloffMode;
    // Linear is (max - distance) / (max - min): 3 between 2 and 4 gives 0.5. Logarithmic is min /
    // distance, so 4 with a minimum of 1 gives 0.25, and at 40 it stays at 2 / 10.
    const struct {
        M mode;
        float distance, min, max, gain;
    } cases[] = {
        {M::Linear, 0, 0, 4, 1},           {M::Linear, 1, 0, 4, 0.75f},
        {M::Linear, 4, 0, 4, 0},           {M::Linear, 9, 0, 4, 0},
        {M::Linear, 3, 2, 4, 0.5f},        {M::Linear, 1, 2, 4, 1},
        {M::Logarithmic, 1, 1, 500, 1},    {M::Logarithmic, 4, 1, 500, 0.25f},
        {M::Logarithmic, 40, 2, 10, 0.2f},  // held at its value at the maximum
        {M::Logarithmic, 3, 0, 10, 0},      // no minimum: silent beyond 0
        {M::Linear, 5, 3, 3, 0},            // max at min: a step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " d=" << c.distance);
        EXPECT_NEAR(RolloffGain(c.mode, c.distance, c.min, c.max), c.gain, 1e-6f);
    }
}

TEST(AudioVolume, EffectiveVolumeMultipliesSourceGroupsListenerAndBlendedDistance) {
    World world;
    AudioSource& s = world.CreateGameObject("Speaker").AddComponent<AudioSource>();
    s.GetTransform().SetPosition({3, 0, 4});  // 5 m from the origin
    s.SetVolume(0.8f);
    s.SetRolloffMode(AudioRolloffMode::Linear);
    s.SetMinDistance(0);
    s.SetMaxDistance(10);
    const Vector3 origin = Vector3::Zero();

    EXPECT_NEAR(EffectiveVolume(s, origin, 1), 0.8f, 1e-6f) << "2D: no distance factor";
    s.SetSpatialBlend(1);
    // Fully spatial, the linear factor at 5 m of 10 is 0.5, so 0.8 becomes 0.4.
    EXPECT_NEAR(EffectiveVolume(s, origin, 1), 0.4f, 1e-6f);
    s.SetSpatialBlend(0.5f);
    // Half blended, the distance factor lies midway between 1 and 0.5, which is 0.75; the
    // listener's 0.5 then brings the result to 0.3.
    EXPECT_NEAR(EffectiveVolume(s, origin, 0.5f), 0.8f * 0.5f * 0.75f, 1e-6f);

    AudioMixer::Definition d;
    // Music names entry 0, Master, as its parent, so both gains apply: 0.5 * 0.1.
    d.groups = {{"Master", -1, -6.0206f}, {"Music", 0, -20}};
    const auto mixer = AudioMixer::Create("Mix", d);
    ASSERT_NE(mixer, nullptr);
    s.SetOutputAudioMixerGroup(mixer->FindMatchingGroups("Music").front());
    s.SetSpatialBlend(0);
    EXPECT_NEAR(EffectiveVolume(s, origin, 1), 0.8f * 0.5f * 0.1f, 1e-5f);
    s.SetMute(true);
    EXPECT_EQ(EffectiveVolume(s, origin, 1), 0.0f);
}

}  // namespace
}  // namespace engine
