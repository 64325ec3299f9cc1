/*
 * Checks a stereo voice mixer by feeding it synthetic clips and reading back samples, playback
 * positions and pan gains. Constant clips make the output equal the gain, while ramps make a
 * sample's value tell which clip frame was read. The usual path is to set a listener, start a
 * voice under an id, give it parameters, then mix a block. Output is interleaved, so index 2 * i
 * is the first channel of frame i. The mixer carries positions and gains from one block to the
 * next, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "apps/stealth/window/VoiceMixer.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/math/Quaternion.h"

namespace stealth {
namespace {

constexpr int kRate = 48000;

std::shared_ptr<engine::AudioClip> Constant(float value, int frames, int frequency = kRate,
                                            int channels = 1) {
    return engine::AudioClip::CreateFromSamples(
        "constant", channels, frequency,
        std::vector<float>(static_cast<std::size_t>(frames * channels), value));
}

// Frame i holds i / frames, so Ramp(10) holds 0.3 at frame 3 and never reaches 1.
std::shared_ptr<engine::AudioClip> Ramp(int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(static_cast<float>(i) / static_cast<float>(frames));
    }
    return engine::AudioClip::CreateFromSamples("ramp", 1, kRate, std::move(samples));
}

engine::AudioListenerParameters Listener() {
    engine::AudioListenerParameters listener;
    listener.present = true;
    return listener;
}

engine::AudioVoiceParameters Voice(float volume, float pitch = 1) {
    engine::AudioVoiceParameters p;
    p.volume = volume;
    p.pitch = pitch;
    return p;
}

class VoiceMixerTest : public ::testing::Test {
protected:
    // The listener has to be present before mixing, since without one the output is silent.
    VoiceMixerTest() { mixer.SetListener(Listener()); }

    std::vector<float> Mix(std::size_t frames) {
        // The filler is far outside the output range, so a frame the mixer failed to write can't
        // pass for silence.
        std::vector<float> out(frames * 2, 99.0f);
        mixer.Mix(out);
        return out;
    }

    VoiceMixer mixer{kRate};
};

TEST_F(VoiceMixerTest, AMonoClipSoundsOnBothSidesAtItsVolume) {
    mixer.Start(1, Constant(0.8f, 1000), 0, false);
    mixer.SetParameters(1, Voice(0.5f));
    const std::vector<float> out = Mix(64);
    // Covers both channels from the very first frame: 0.8 * 0.5 = 0.4, so a voice's first
    // parameters apply at once, without a glide.
    for (float v : out) {
        ASSERT_NEAR(v, 0.4f, 1e-5f);
    }
}

TEST_F(VoiceMixerTest, PitchAndTheClipsRateSetHowFastItPlays) {
    struct Case {
        float pitch;
        int frequency;
        double secondsAfter480Frames;
    };
    // Position counts seconds of the clip: 480 frames at 48000 Hz last 0.01 s, times the pitch.
    // The clip's own rate cancels out, as a 24000 Hz clip advances 240 of its frames, which is
    // still 0.01 s.
    const Case cases[] = {{1, kRate, 0.01},
                          {2, kRate, 0.02},
                          {0.5f, kRate, 0.005},
                          {1, kRate / 2, 0.01},
                          {2, kRate / 2, 0.02}};
    for (const Case& c : cases) {
        VoiceMixer m(kRate);
        m.SetListener(Listener());
        m.Start(7, Constant(0.1f, 48000, c.frequency), 0, false);
        m.SetParameters(7, Voice(1, c.pitch));
        std::vector<float> out(480 * 2);
        m.Mix(out);
        EXPECT_NEAR(m.PositionOf(7), c.secondsAfter480Frames, 1e-6)
            << "pitch " << c.pitch << " at " << c.frequency << " Hz";
    }
}

TEST_F(VoiceMixerTest, AClipEndsInSilenceUnlessItLoops) {
    mixer.Start(1, Ramp(10), 0, false);
    mixer.SetParameters(1, Voice(1));
    std::vector<float> out = Mix(20);
    EXPECT_NEAR(out[2 * 5], 0.5f, 1e-5f);
    for (std::size_t i = 10; i < 20; ++i) {
        EXPECT_EQ(out[2 * i], 0.0f) << "frame " << i;
    }

    VoiceMixer looping(kRate);
    looping.SetListener(Listener());
    looping.Start(2, Ramp(10), 0, true);
    looping.SetParameters(2, Voice(1));
    std::vector<float> wrapped(25 * 2);
    looping.Mix(wrapped);
    // Output frame 20 wraps to clip frame 0 and frame 23 to clip frame 3, which holds 0.3.
    EXPECT_NEAR(wrapped[2 * 20], 0.0f, 1e-5f);
    EXPECT_NEAR(wrapped[2 * 23], 0.3f, 1e-5f);
}

TEST_F(VoiceMixerTest, AStartTimeSeeksIntoTheClip) {
    mixer.Start(1, Ramp(kRate), 0.5, false);
    mixer.SetParameters(1, Voice(1));
    // Half a second in is frame 24000 of 48000, where the ramp holds 0.5.
    EXPECT_NEAR(Mix(1)[0], 0.5f, 1e-4f);
}

TEST_F(VoiceMixerTest, PausesHoldTheVoiceAndSilenceIt) {
    mixer.Start(1, Constant(0.5f, 48000), 0, false);
    mixer.SetParameters(1, Voice(1));
    (void)Mix(100);
    const double held = mixer.PositionOf(1);

    mixer.SetPaused(1, true);
    EXPECT_EQ(Mix(100)[0], 0.0f);
    EXPECT_DOUBLE_EQ(mixer.PositionOf(1), held);
    mixer.SetPaused(1, false);

    auto paused = Listener();
    paused.paused = true;
    mixer.SetListener(paused);
    EXPECT_EQ(Mix(100)[0], 0.0f);
    EXPECT_DOUBLE_EQ(mixer.PositionOf(1), held);

    mixer.SetListener({});  // no listener: nothing is heard
    EXPECT_EQ(Mix(100)[0], 0.0f);
    EXPECT_DOUBLE_EQ(mixer.PositionOf(1), held);

    mixer.SetListener(Listener());
    // Playback resumes at full gain on the first frame, with no fade in.
    EXPECT_NEAR(Mix(100)[0], 0.5f, 1e-5f);
}

TEST_F(VoiceMixerTest, ThreeDimensionalVoicesPanByWhereTheListenerFaces) {
    struct Case {
        engine::Vector3 position;
        float blend;
        engine::Quaternion listenerTurn;
        float left;
        float right;
    };
    const engine::Quaternion ahead = engine::Quaternion::Identity();
    const engine::Quaternion turned = engine::Quaternion::Euler(0, 180, 0);
    // A full blend silences the far side, and a blend of 0 ignores position. At 0.5 the left gain
    // lies halfway between 1 and 0. Turning the listener 180 degrees swaps the sides.
    const Case cases[] = {
        {{5, 0, 0}, 1, ahead, 0, 1},       {{-5, 0, 0}, 1, ahead, 1, 0},
        {{0, 0, 5}, 1, ahead, 1, 1},       {{5, 0, 0}, 0, ahead, 1, 1},
        {{5, 0, 0}, 0.5f, ahead, 0.5f, 1}, {{5, 0, 0}, 1, turned, 1, 0},
    };
    for (const Case& c : cases) {
        engine::AudioVoiceParameters p = Voice(1);
        p.position = c.position;
        p.spatialBlend = c.blend;
        engine::AudioListenerParameters listener = Listener();
        listener.rotation = c.listenerTurn;
        const auto [left, right] = VoiceMixer::PanGains(p, listener);
        EXPECT_NEAR(left, c.left, 1e-4f) << c.position.x << "," << c.position.z << " " << c.blend;
        EXPECT_NEAR(right, c.right, 1e-4f) << c.position.x << "," << c.position.z << " " << c.blend;
    }
}

TEST_F(VoiceMixerTest, VoicesAddUpAndTheSumIsClamped) {
    mixer.Start(1, Constant(0.8f, 1000), 0, false);
    mixer.Start(2, Constant(0.8f, 1000), 0, false);
    mixer.SetParameters(1, Voice(1));
    mixer.SetParameters(2, Voice(0.1f));
    // 0.8 * 1 + 0.8 * 0.1 = 0.88, below the clamp; with both at full volume the sum of 1.6 is cut
    // to 1.
    EXPECT_NEAR(Mix(1)[0], 0.88f, 1e-5f);
    mixer.SetParameters(2, Voice(1));
    (void)Mix(8);  // the gain glides to its new value over one block
    EXPECT_EQ(Mix(4)[0], 1.0f);
}

TEST_F(VoiceMixerTest, AVolumeChangeGlidesOverOneBlock) {
    mixer.Start(1, Constant(1.0f, 48000), 0, false);
    mixer.SetParameters(1, Voice(1));
    // Nothing is mixed between the two calls, yet the glide starts from 1: the first call sets the
    // gain, the second only its target. Over 100 frames the gain is near 0.5 at frame 49 and
    // reaches 0 at frame 99.
    mixer.SetParameters(1, Voice(0));
    const std::vector<float> out = Mix(100);
    EXPECT_GT(out[0], 0.95f);
    EXPECT_NEAR(out[2 * 49], 0.5f, 0.02f);
    EXPECT_NEAR(out[2 * 99], 0.0f, 1e-5f);
    EXPECT_EQ(Mix(10)[0], 0.0f);
}

TEST_F(VoiceMixerTest, WhatCannotBePlayedIsIgnored) {
    mixer.Start(1, engine::AudioClip::CreateLengthOnly("silent", 2.0f), 0, false);
    mixer.Start(2, nullptr, 0, false);
    // Neither a clip that has only a length nor a null one takes up a voice.
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    mixer.SetParameters(9, Voice(1));  // unknown voices change nothing
    mixer.SetPaused(9, true);
    mixer.Stop(9);
    // -1 marks an unknown id, as 0 is a valid position.
    EXPECT_EQ(mixer.PositionOf(9), -1);

    mixer.Start(3, Constant(0.5f, 100), 0, false);
    EXPECT_EQ(Mix(4)[0], 0.0f) << "silent until its parameters arrive";
    mixer.Stop(3);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

}  // namespace
}  // namespace stealth
