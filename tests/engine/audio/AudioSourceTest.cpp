/*
 * Plays sources in a world stepped by hand and checks what they report after a known number of
 * frames. Each test gets a source from the fixture, starts it, runs fixed 1/30 s frames and then
 * compares play time, playing state, voices or logged warnings with values worked out from the
 * frame count. Clips made from a length alone are enough for this. The last test builds its source
 * from JSON and a resource folder instead. The listener's pause and volume are set through static
 * calls, so the fixture resets them around each test.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioService.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectBuilder.h"
#include "tests/support/ScopedSetting.h"

namespace engine {
namespace {

// Whole frame counts give round times: 3 frames are 0.1 s, 15 are 0.5 s and 30 are 1 s.
constexpr float kFrame = 1.0f / 30;

class AudioSourceTest : public ::testing::Test {
protected:
    // The service is added before a test creates its first source. The listener settings do not
    // belong to this world, so they are put back to known values here.
    AudioSourceTest() {
        world.AddService<AudioService>(world);
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1);
    }
    ~AudioSourceTest() override { AudioListener::SetPause(false); }

    // The object's name turns up in logged warnings, so tests that look for 'Speaker' depend on
    // this default. The returned reference is only good while the world lives.
    AudioSource& Source(float clipSeconds, const char* name = "Speaker") {
        AudioSource& s = world.CreateGameObject(name).AddComponent<AudioSource>();
        s.SetClip(AudioClip::CreateLengthOnly("Clip", clipSeconds));
        return s;
    }
    void Frames(int n) { world.RunFrames(n, kFrame); }

    // Declared before the world and therefore destroyed after it, so the capture is still there
    // while the world is torn down.
    LogCapture log;
    World world;
};

TEST_F(AudioSourceTest, ANonLoopingClipStopsAtItsEndAndALoopingOneWraps) {
    AudioSource& once = Source(1.0f, "Once");
    AudioSource& looped = Source(1.0f, "Looped");
    looped.SetLoop(true);
    once.Play();
    looped.Play();
    EXPECT_TRUE(once.IsPlaying());
    EXPECT_EQ(once.Time(), 0.0f);

    Frames(15);
    EXPECT_NEAR(once.Time(), 0.5f, 1e-4f);
    // 29 frames come to about 0.967 s, one step before the end.
    Frames(14);
    EXPECT_TRUE(once.IsPlaying()) << "29 frames: still short of the end";
    Frames(1);
    EXPECT_FALSE(once.IsPlaying()) << "30 frames of 1/30 s reach the end of a 1 s clip";
    // Reaching the end also rewinds: the time reads 0, not the clip's length.
    EXPECT_EQ(once.Time(), 0.0f);
    EXPECT_TRUE(looped.IsPlaying());
    // 36 frames in all are 1.2 s, so the 1 s loop has wrapped to 0.2 s.
    Frames(6);
    EXPECT_NEAR(looped.Time(), 0.2f, 1e-3f);
    EXPECT_FALSE(once.IsPlaying());
}

TEST_F(AudioSourceTest, PlayTimeIsUnscaledTimesPitch) {
    world.GetClock().SetTimeScale(0);
    // Clip time is real time multiplied by pitch. At pitch 2, half a second covers 1.0 s of the
    // clip, and a full second would need 2.0 s of a 1.5 s clip, so it has ended. At pitch 0 the
    // clip stays at 0 yet still counts as playing.
    const struct {
        float pitch;
        float expectedAfterHalfSecond;
        bool playingAfterOneSecond;
    } cases[] = {{1, 0.5f, true}, {2, 1.0f, false}, {0.5f, 0.25f, true}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioSource& s = Source(1.5f);
        s.SetPitch(c.pitch);
        s.Play();
        Frames(15);
        EXPECT_NEAR(s.Time(), c.expectedAfterHalfSecond, 1e-4f) << "time scale 0 stops no sound";
        Frames(15);
        EXPECT_EQ(s.IsPlaying(), c.playingAfterOneSecond);
        s.Stop();
    }
}

TEST_F(AudioSourceTest, PauseHoldsTheClipAtTimeScaleZeroUntilUnPause) {
    world.GetClock().SetTimeScale(0);
    AudioSource& s = Source(2.0f);
    s.Play();
    Frames(15);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    // These 60 frames last 2 s, as long as the whole clip, so a pause that leaked time would show.
    Frames(60);
    EXPECT_NEAR(s.Time(), 0.5f, 1e-4f) << "paused: no time passes for the clip";
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    Frames(15);
    EXPECT_NEAR(s.Time(), 1.0f, 1e-4f);

    // Unlike UnPause, which went on from 0.5 s above, Play drops the held position.
    s.Pause();
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0.0f) << "Play on a paused source starts over";
}

TEST_F(AudioSourceTest, TheListenersGlobalPauseHoldsEverySourceButLeavesIsPlaying) {
    AudioSource& a = Source(2.0f, "A");
    AudioSource& b = Source(2.0f, "B");
    a.Play();
    Frames(3);
    AudioListener::SetPause(true);
    // Started under the global pause, b counts as playing at once but stays at 0 until the pause
    // lifts. From then on both sources advance by the same 0.1 s.
    b.Play();
    Frames(30);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
    EXPECT_NEAR(a.Time(), 0.1f, 1e-4f);
    EXPECT_EQ(b.Time(), 0.0f);
    AudioListener::SetPause(false);
    Frames(3);
    EXPECT_NEAR(a.Time(), 0.2f, 1e-4f);
    EXPECT_NEAR(b.Time(), 0.1f, 1e-4f);
}

TEST_F(AudioSourceTest, PlayDelayedWaitsInAudioTimeThenPlaysFromTheStart) {
    world.GetClock().SetTimeScale(0);
    AudioSource& s = Source(1.0f);
    s.PlayDelayed(0.5f);
    EXPECT_TRUE(s.IsPlaying());
    // 12 frames are 0.4 s, still inside the 0.5 s delay, during which the source already reports
    // that it is playing.
    Frames(12);
    EXPECT_EQ(s.Time(), 0.0f);
    Frames(6);  // 0.6 s: 0.1 s into the clip
    EXPECT_NEAR(s.Time(), 0.1f, 1e-4f);
}

TEST_F(AudioSourceTest, OneShotsSoundOnTopWithoutTouchingTheClip) {
    AudioSource& s = Source(2.0f);
    // Play was not called, so the one voice collected below is the one-shot, carrying the volume
    // scale given here.
    s.PlayOneShot(AudioClip::CreateLengthOnly("Click", 0.2f), 0.5f);
    EXPECT_TRUE(s.IsPlaying()) << "a one-shot sounds";
    EXPECT_EQ(s.Time(), 0.0f);
    std::vector<AudioSource::Voice> voices;
    s.CollectVoices(voices);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].volumeScale, 0.5f);
    Frames(6);
    EXPECT_FALSE(s.IsPlaying()) << "the one-shot ended after 0.2 s";

    s.Play();
    s.PlayOneShot(AudioClip::CreateLengthOnly("Click", 0.2f));
    voices.clear();
    s.CollectVoices(voices);
    // One voice is the source's own clip and the other the one-shot.
    EXPECT_EQ(voices.size(), 2u);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying()) << "Stop ends one-shots too";

    // The clip was stopped above, so only one-shots are counted, and starting five too many leaves
    // the count at the limit.
    for (std::size_t i = 0; i < AudioSource::kMaxOneShots + 5; ++i) {
        s.PlayOneShot(AudioClip::CreateLengthOnly("Click", 1));
    }
    voices.clear();
    s.CollectVoices(voices);
    EXPECT_EQ(voices.size(), AudioSource::kMaxOneShots);
    s.PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Audio source on 'Speaker': PlayOneShot was given no clip"));
}

TEST_F(AudioSourceTest, SeekingChangingTheClipAndDisablingBehave) {
    AudioSource& s = Source(2.0f);
    s.SetTime(5);
    EXPECT_EQ(s.Time(), 2.0f) << "clamped to the clip";
    s.SetTime(1.5f);
    s.Play();
    EXPECT_EQ(s.Time(), 1.5f) << "a stopped source plays from where it was set";
    s.SetClip(AudioClip::CreateLengthOnly("Other", 3));
    EXPECT_FALSE(s.IsPlaying()) << "a new clip stops the old one";

    s.Play();
    s.SetEnabled(false);
    EXPECT_FALSE(s.IsPlaying());
    // Play on a disabled source is refused with a warning; it is not remembered for later.
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Audio source on 'Speaker': Play needs the source enabled"));

    // Set while the source is disabled, because it is the enabling on the next line that starts
    // the clip.
    s.SetPlayOnAwake(true);
    s.SetEnabled(true);
    EXPECT_TRUE(s.IsPlaying()) << "PlayOnAwake plays on every enable";
    s.GetGameObject().SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
}

// Each value lies outside its range and comes back as the nearest bound, for example a spread of
// 720 as 360 and a pitch of -1 as 0.
TEST_F(AudioSourceTest, SettersClampAndIgnoreNaN) {
    AudioSource& s = Source(1);
    s.SetVolume(2);
    s.SetPitch(-1);
    s.SetSpatialBlend(1.5f);
    s.SetSpread(720);
    s.SetDopplerLevel(9);
    s.SetMinDistance(-4);
    EXPECT_EQ(s.Volume(), 1.0f);
    EXPECT_EQ(s.Pitch(), 0.0f);
    EXPECT_EQ(s.SpatialBlend(), 1.0f);
    EXPECT_EQ(s.Spread(), 360.0f);
    EXPECT_EQ(s.DopplerLevel(), 5.0f);
    EXPECT_EQ(s.MinDistance(), 0.0f);
    // NaN has no nearest bound, so the setter warns and keeps the 1 that the earlier clamp left.
    s.SetVolume(std::nanf(""));
    EXPECT_EQ(s.Volume(), 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "volume cannot be NaN"));
}

TEST_F(AudioSourceTest, AnAuthoredSourceReadsItsFieldsAndClampsThemWhenItWakes) {
    const test_support::ScopedResourcesRoot resources(STEALTH_TEST_DATA_DIR "/audio");
    Scene& scene = world.CreateScene("Level");
    ObjectBuilder builder(world, scene, "Levels/Test.scene.json");
    builder.LoadFromResources();
    GameObject* o = builder.BuildObjectTree(nlohmann::json::parse(R"({
        "name": "Radio", "components": [{"type": "AudioSource", "fields": {
            "clip": "Audio/Step", "outputAudioMixerGroup": "Audio/Test_mixer/Radio",
            "volume": 3, "loop": true, "playOnAwake": true, "spatialBlend": 1,
            "rolloffMode": "Linear", "minDistance": 0, "maxDistance": 3}}]})"),
                                            nullptr);
    builder.Finish();
    ASSERT_NE(o, nullptr);
    const AudioSource* s = o->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Clip(), nullptr);
    EXPECT_FLOAT_EQ(s->Clip()->Length(), 0.4f);
    ASSERT_NE(s->OutputAudioMixerGroup(), nullptr);
    EXPECT_EQ(s->OutputAudioMixerGroup()->GroupPath(), "Master/Dialogs/Radio");
    EXPECT_EQ(s->RolloffMode(), AudioRolloffMode::Linear);
    EXPECT_EQ(s->MaxDistance(), 3.0f);
    // The authored volume of 3 gets the same clamp as the setter's, with a warning that names the
    // object.
    EXPECT_EQ(s->Volume(), 1.0f);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Audio source on 'Radio': volume 3 is outside 0 to 1"));
    EXPECT_TRUE(s->IsPlaying()) << "played on awake";
    // 15 frames are 0.5 s, and 0.5 - 0.4 leaves 0.1 s into the second pass.
    Frames(15);
    EXPECT_NEAR(s->Time(), 0.1f, 1e-4f) << "looped past 0.4 s";
    Resources::ClearCache();
}

}  // namespace
}  // namespace engine
