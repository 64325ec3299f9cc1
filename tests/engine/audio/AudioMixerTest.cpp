/*
 * Checks mixer files from parsing to the gain a group ends up with. The fixture loads Test_mixer
 * from the test data and steps a World with an AudioService, which moves snapshot transitions
 * forward frame by frame. Volumes are read back in decibels through exposed parameters, and as a
 * linear product through ChainGain. The parse tests need no world: they hand JSON text straight to
 * AudioMixer::Parse and tell a file that gives no mixer from one that loads with warnings.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/AudioService.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "tests/support/ScopedSetting.h"

namespace engine {
namespace {

class AudioMixerTest : public ::testing::Test {
protected:
    AudioMixerTest() {
        world.AddService<AudioService>(world);
        // With scaled time standing still, a transition that followed it would never move, so the
        // tests that run frames also prove which clock is used.
        world.GetClock().SetTimeScale(0);  // mixer time is unscaled
        mixer = Resources::Load<AudioMixer>("Audio/Test_mixer");
    }
    ~AudioMixerTest() override { Resources::ClearCache(); }

    float Param(const char* name) const {
        // The start value is one no volume can have, so a failed lookup can't pass for a real
        // reading.
        float value = 1234;
        EXPECT_TRUE(mixer->GetFloat(name, value)) << name;
        return value;
    }
    // Runs frames of 1/30 s for `seconds`.
    void Run(float seconds) { world.RunFrames(static_cast<int>(std::lround(seconds * 30))); }
    // Keeps the order in which the mixer returns the groups, so callers can compare order as well
    // as content.
    std::vector<std::string> Paths(std::string_view subPath) const {
        std::vector<std::string> out;
        for (const auto& g : mixer->FindMatchingGroups(subPath)) {
            out.push_back(g->GroupPath());
        }
        return out;
    }

    // Declared first, so the root is set before the constructor body loads the mixer, and is
    // destroyed after the mixer, world and log.
    const test_support::ScopedResourcesRoot resources_{STEALTH_TEST_DATA_DIR "/audio"};
    LogCapture log;
    World world;
    std::shared_ptr<AudioMixer> mixer;
};

TEST_F(AudioMixerTest, LoadsGroupsExposedVolumesAndTheStartSnapshot) {
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->Name(), "Test_mixer");
    EXPECT_EQ(Param("MasterVolume"), 0.0f);
    EXPECT_EQ(Param("MusicVolume"), -6.0f);
    float untouched = 7;
    EXPECT_FALSE(mixer->GetFloat("musicvolume", untouched)) << "parameter names are exact";
    // A failed GetFloat leaves the caller's variable as it was.
    EXPECT_EQ(untouched, 7.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);

    using Paths_ = std::vector<std::string>;
    // Groups come depth first, a parent before its children, and a match brings everything below
    // it.
    EXPECT_EQ(Paths("Master"),
              (Paths_{"Master", "Master/Music", "Master/Surrounds", "Master/Surrounds/Footsteps",
                      "Master/Dialogs", "Master/Dialogs/Radio"}));
    EXPECT_EQ(Paths("Dialogs"), (Paths_{"Master/Dialogs", "Master/Dialogs/Radio"}));
    EXPECT_EQ(Paths("Surrounds/Footsteps"), (Paths_{"Master/Surrounds/Footsteps"}));
    // The names of a sub-path must follow each other downwards from parent to child; the reverse
    // order matches nothing.
    EXPECT_TRUE(Paths("Footsteps/Surrounds").empty());
    EXPECT_TRUE(Paths("usic").empty()) << "whole names only";
    EXPECT_EQ(mixer->FindSnapshot("Silence")->Name(), "Silence");
    // FindSnapshot compares case exactly, unlike a resource path, where "SILENCE" finds the same
    // snapshot.
    EXPECT_EQ(mixer->FindSnapshot("silence"), nullptr);
}

TEST_F(AudioMixerTest, GroupsAndSnapshotsAreSubAssetsThatKeepTheirMixer) {
    const auto music = Resources::Load<AudioMixerGroup>("Audio/Test_mixer/Music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music, mixer->FindMatchingGroups("Music").front()) << "one object per group";
    EXPECT_EQ(music->Path(), "Audio/Test_mixer/Music");
    EXPECT_EQ(music->Mixer(), mixer);
    const auto silence = Resources::Load<AudioMixerSnapshot>("audio/test_mixer/SILENCE");
    ASSERT_NE(silence, nullptr);
    EXPECT_EQ(silence, mixer->FindSnapshot("Silence"));

    EXPECT_EQ(Resources::LoadAsset("Audio/Test_mixer/Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Resource not found: 'Audio/Test_mixer/Nowhere'"));

    // Holding a group alone keeps the mixer it belongs to.
    const AudioMixer* raw = mixer.get();
    // The fixture's pointer and the cache are both let go, which leaves music as the holder that
    // must keep the mixer alive. The raw pointer is used just to compare addresses.
    mixer.reset();
    Resources::ClearCache();
    EXPECT_EQ(music->Mixer().get(), raw);
    EXPECT_FLOAT_EQ(music->Volume(), -6.0f);
}

TEST_F(AudioMixerTest, ASnapshotTransitionMovesInDecibelsOverUnscaledTime) {
    // Master goes from 0 to -80 dB in 2 s, so it stands at -40 after 1 s. A fade in linear gain
    // would be near -6 dB at that point.
    mixer->FindSnapshot("Silence")->TransitionTo(2);
    EXPECT_TRUE(mixer->InTransition());
    Run(1);
    EXPECT_NEAR(Param("MasterVolume"), -40.0f, 1e-3f) << "half time: half way in dB";
    EXPECT_NEAR(Param("MusicVolume"), -6.0f, 1e-6f) << "Silence leaves Music at its own volume";
    Run(1);
    EXPECT_EQ(Param("MasterVolume"), -80.0f);
    EXPECT_FALSE(mixer->InTransition());
    // At -80 dB the gain is exactly zero, not the 0.0001 that the decibel formula gives, and a
    // silent Master silences the groups below it.
    EXPECT_EQ(mixer->FindMatchingGroups("Music").front()->ChainGain(), 0.0f);

    mixer->FindSnapshot("Station")->TransitionTo(0);
    EXPECT_EQ(Param("MasterVolume"), 0.0f) << "0 s applies at once";
}

TEST_F(AudioMixerTest, ANewTransitionStartsWhereTheRunningOneHadGot) {
    mixer->FindSnapshot("Silence")->TransitionTo(2);
    Run(1);
    // Master has reached -40 dB here. The new transition covers the way from there to 0 in 1 s, so
    // half of it gives -20; starting from Silence's full -80 would give -40.
    mixer->FindSnapshot("Station")->TransitionTo(1);
    Run(0.5f);
    EXPECT_NEAR(Param("MasterVolume"), -20.0f, 1e-3f);
    Run(0.5f);
    EXPECT_NEAR(Param("MasterVolume"), 0.0f, 1e-6f);
}

TEST_F(AudioMixerTest, AVolumeSetByCodeHoldsThroughEverySnapshot) {
    // A value set by code takes the parameter away from snapshots, both for a transition over time
    // and for one applied at once. SurroundsVolume, which was not set, still follows them.
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -30));
    mixer->FindSnapshot("Inside")->TransitionTo(1);
    Run(1);
    EXPECT_EQ(Param("MusicVolume"), -30.0f) << "Inside lists Music, but the player set it";
    EXPECT_NEAR(Param("SurroundsVolume"), -20.0f, 1e-4f);
    mixer->FindSnapshot("Station")->TransitionTo(0);
    EXPECT_EQ(Param("MusicVolume"), -30.0f);
    EXPECT_EQ(Param("SurroundsVolume"), 0.0f);

    // Set during a running transition: the transition lets go of it.
    mixer->FindSnapshot("Silence")->TransitionTo(2);
    Run(1);
    // Master is at -40 dB, halfway through. The second that remains must not pull it on to -80.
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -5));
    Run(1);
    EXPECT_EQ(Param("MasterVolume"), -5.0f);
}

TEST_F(AudioMixerTest, SetFloatClampsAndRefusesUnknownNamesAndNaN) {
    // Values outside -80 to 20 dB are clamped and the call still succeeds; an unknown name or NaN
    // is refused and changes nothing.
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -200));
    EXPECT_EQ(Param("MasterVolume"), -80.0f);
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", 50));
    EXPECT_EQ(Param("MasterVolume"), 20.0f);
    EXPECT_FALSE(mixer->SetFloat("LouderVolume", 0));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Audio mixer 'Test_mixer' has no exposed parameter 'LouderVolume'"));
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::nanf("")));
    EXPECT_EQ(Param("MusicVolume"), -6.0f);
}

TEST_F(AudioMixerTest, TheChainGainMultipliesEveryGroupUpToTheMaster) {
    const auto steps = mixer->FindMatchingGroups("Footsteps").front();
    // The chain starts at -10 dB in total: 10^(-10/20) is about 0.316.
    EXPECT_NEAR(steps->ChainGain(), std::pow(10.0f, -0.5f), 1e-6f);
    mixer->FindSnapshot("Inside")->TransitionTo(0);
    // Inside puts Surrounds at -20 dB, a factor of 0.1, so the product falls to about 0.0316.
    // Master at -6 dB then adds a factor of about 0.501, giving about 0.0158.
    EXPECT_NEAR(steps->ChainGain(), 0.1f * std::pow(10.0f, -0.5f), 1e-6f);
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -6));
    EXPECT_NEAR(steps->ChainGain(), std::pow(10.0f, -0.3f) * 0.1f * std::pow(10.0f, -0.5f), 1e-6f);
}

TEST(AudioMixerParse, FilesWithoutAMixerLoadNothingWithAnErrorNamingThem) {
    // These leave no usable root group: the text is no JSON object, "master" is absent, or its
    // name is missing or holds a slash, which separates the levels of a group path.
    const char* cases[] = {
        "not json",
        "[]",
        R"({"exposed": {}})",
        R"({"master": {"volume": 0}})",
        R"({"master": {"name": "A/B"}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_EQ(AudioMixer::Parse(text, "Audio/Bad.mixer.json"), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio mixer file Audio/Bad.mixer.json"));
    }
}

TEST(AudioMixerParse, BadEntriesAreWarningsAndTheRestLoads) {
    struct Case {
        const char* text;
        const char* warning;
    };
    // Each text has a usable root "M" and one bad entry beside or inside it. The entry must be
    // reported with the file's name while the mixer still loads.
    const Case cases[] = {
        {R"({"master": {"name": "M", "children": [{"name": "A"}, {"name": "a"}]}})",
         "group name 'a' is used twice"},
        {R"({"master": {"name": "M", "volume": "loud"}})", "not a number"},
        {R"({"master": {"name": "M", "volume": -100}})", "clamped to -80 dB"},
        {R"({"master": {"name": "M", "colour": 1}})", "unknown key \"colour\""},
        {R"({"master": {"name": "M"}, "exposed": {"V": "Nope"}})", "'V' names no group"},
        {R"({"master": {"name": "M"}, "snapshots": [{"name": "S", "volumes": {"X": 0}}]})",
         "snapshot 'S' names no group 'X'"},
        {R"({"master": {"name": "M"}, "snapshots": [{"volumes": {}}]})", "without a name"},
        {R"({"master": {"name": "M"}, "snapshots": [{"name": "S"}], "startSnapshot": "T"})",
         "\"startSnapshot\" names no snapshot"},
        {R"({"master": {"name": "M"}, "snapshots": [{"name": "m"}]})", "has a group's name"},
        {R"({"master": {"name": "M"}, "extra": true})", "unknown key \"extra\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A log made anew in each pass keeps the warnings of one case out of the next.
        LogCapture log;
        const auto mixer = AudioMixer::Parse(c.text, "Audio/Odd.mixer.json");
        ASSERT_NE(mixer, nullptr);
        EXPECT_EQ(mixer->GroupName(0), "M");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Audio/Odd.mixer.json"));
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

TEST(AudioMixerParse, TreesBeyondTheLimitsAreCutWithAWarning) {
    // Built from the inside out: G17 is wrapped in G16, then G15, up to G1 as the root, a single
    // chain 17 levels deep. Only the innermost group is cut, so 16 remain.
    std::string deep = R"({"name": "G17"})";
    for (int i = 16; i >= 1; --i) {
        deep = R"({"name": "G)" + std::to_string(i) + R"(", "children": [)" + deep + "]}";
    }
    LogCapture log;
    const auto mixer = AudioMixer::Parse(R"({"master": )" + deep + "}", "deep.mixer.json");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->GroupCount(), AudioMixer::kMaxDepth);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "group 'G17' is beyond the mixer's limits"));
}

}  // namespace
}  // namespace engine
