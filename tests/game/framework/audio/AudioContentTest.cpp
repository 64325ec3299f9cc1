// The demo campaign's sound content: the main mixer, the sound
// configuration and the footstep configuration, as the game loads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/LogCapture.h"
#include "game/framework/audio/SoundConfig.h"
#include "game/framework/audio/StepsConfig.h"

namespace {

// Points the resources at the real content folder and drops both cached configurations before and
// after each test, so that neither test data nor this content leaks from one test into the next.
class AudioContentTest : public ::testing::Test {
protected:
    AudioContentTest() {
        engine::Resources::SetRoot(std::filesystem::path(STEALTH_CONTENT_DIR) / "resources");
        // The reset makes the next Instance() call load from the root just set; a configuration
        // cached by an earlier test would otherwise be checked instead.
        SoundConfig::ResetForTests();
        StepsConfig::ResetForTests();
    }
    ~AudioContentTest() override {
        SoundConfig::ResetForTests();
        StepsConfig::ResetForTests();
        engine::Resources::SetRoot({});
    }

    // Every clip of a record has samples and a length.
    static void ExpectPlayable(const AudioClipConfig& record) {
        // The trace adds the record's name to each failure below, as the checks run in a loop over
        // the whole configuration.
        SCOPED_TRACE(record.Name);
        EXPECT_TRUE(record.Mixer) << "routed to a mixer group";
        std::vector<std::shared_ptr<engine::AudioClip>> clips = record.AudioClips;
        // A record without variation keeps its sound in the single AudioClip field, so that one is
        // wrapped in a list and both kinds go through the same checks. A missing single clip gives
        // a list with one null entry, which the loop catches.
        if (!record.ClipVariation) {
            clips = {record.AudioClip};
        }
        // A fatal assertion in a helper leaves only the helper, so the caller still goes on to the
        // next record. Without it, a varied record with no clips would pass, since the loop would
        // have nothing to check.
        ASSERT_FALSE(clips.empty());
        for (const auto& clip : clips) {
            ASSERT_TRUE(clip);
            EXPECT_TRUE(clip->HasSampleData());
            EXPECT_EQ(clip->Channels(), 1);
            EXPECT_EQ(clip->Frequency(), 22050);
            EXPECT_GT(clip->Length(), 0.1f);
        }
        // Equal bounds are allowed and mean a pitch that does not vary; reversed bounds are not a
        // valid range.
        EXPECT_LE(record.PitchVariation.x, record.PitchVariation.y);
    }
    template <class T, class Name>
    static void ExpectSortedAndUnique(const std::vector<T>& items, Name name) {
        // One strict comparison of neighbours covers both rules: a wrong order and a repeated name
        // each fail it. The order goes by character codes, so capitals come before small letters
        // and "Metal" stands before "default". Lists of none or one pass without a comparison.
        for (std::size_t i = 1; i < items.size(); ++i) {
            EXPECT_LT(name(items[i - 1]), name(items[i])) << "ordinal order, no duplicates";
        }
    }
};

TEST_F(AudioContentTest, TheMainMixerHasTheVolumesAndSnapshotsTheGameDrives) {
    // The capture has to exist before the load, or warnings raised while the mixer is read would
    // be missed.
    engine::LogCapture log;
    const auto mixer = engine::Resources::Load<engine::AudioMixer>("Audio/Main_mixer");
    ASSERT_TRUE(mixer);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    for (const char* name : {"MasterVolume", "MusicVolume", "SurroundsVolume", "DialoguesVolume"}) {
        float decibels = 1;
        EXPECT_TRUE(mixer->GetFloat(name, decibels)) << name;
        // The -3 dB set here stays in force for the rest of the test, so the snapshots below are
        // tried against volumes the player has already changed.
        EXPECT_TRUE(mixer->SetFloat(name, -3)) << name;  // as the player's settings do
    }
    const auto silence = mixer->FindSnapshot("Silence");
    const auto station = mixer->FindSnapshot("Station");
    ASSERT_TRUE(silence);
    ASSERT_TRUE(station);
    const auto dialogs = mixer->FindMatchingGroups("Dialogs");
    // The search may return several groups, so the list must not be empty before the first entry
    // is compared by its exact name.
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs[0]->Name(), "Dialogs");

    // The scene change's silence reaches every group although the player's
    // volumes hold theirs; the station mix brings them back.
    const std::vector<int> groups = [&] {
        std::vector<int> all;
        for (int g = 0; g < mixer->GroupCount(); ++g) {
            all.push_back(g);
        }
        return all;
    }();
    // A transition time of 0 applies the snapshot at once, which is why no frames are needed
    // before the gains are read.
    mixer->TransitionTo(*silence, 0);
    for (int g : groups) {
        // The root group has no parent and is left out; the silence is demanded of the groups
        // below it. The chain gain takes in the groups above as well, so it shows what is really
        // heard.
        if (mixer->GroupParent(g) >= 0) {
            EXPECT_FLOAT_EQ(mixer->GroupChainGain(g), 0.0f) << mixer->GroupPath(g);
        }
    }
    mixer->TransitionTo(*station, 0);
    for (int g : groups) {
        // A linear gain of 0.1 is -20 dB. Two stacked volumes of -3 dB still give about 0.5, so
        // the player's settings alone cannot push a group under the limit.
        EXPECT_GT(mixer->GroupChainGain(g), 0.1f) << mixer->GroupPath(g);
    }
    float music = 0;
    // Reading the value back proves that neither snapshot overwrote the player's volume on the way
    // to silence and back.
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", music));
    EXPECT_FLOAT_EQ(music, -3.0f);
}

TEST_F(AudioContentTest, EverySoundTheGameAsksForIsConfiguredAndPlayable) {
    engine::LogCapture log;
    const auto config = SoundConfig::Instance();
    ASSERT_TRUE(config);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    ExpectSortedAndUnique(config->Sounds, [](const AudioClipConfig& r) { return r.Name; });
    // Since each configured record is tested for playable clips here, the list of names below only
    // has to prove that a record exists.
    for (const AudioClipConfig& record : config->Sounds) {
        ExpectPlayable(record);
    }
    // These names have to match the configuration letter for letter. When a sound that is
    // requested by name is added or renamed, this list has to follow.
    const std::vector<const char*> calledByName = {"Body_drop",
                                                   "Body_fall",
                                                   "Body_pickup",
                                                   "Bomb_explode",
                                                   "Bomb_plant",
                                                   "Bullet_hitbody",
                                                   "Camera_detectPlayer",
                                                   "Container_hiding",
                                                   "Cutscene_01",
                                                   "Cutscene_alarm",
                                                   "Cutscene_sparks",
                                                   "Cutscene_water",
                                                   "Fc_part_1",
                                                   "Fc_part_2",
                                                   "Item_pickup",
                                                   "Laser_detect",
                                                   "Level_04_cutscene_1",
                                                   "Level_04_cutscene_2",
                                                   "Mine_loop",
                                                   "Player_silent_kill_back",
                                                   "Player_silent_kill_front",
                                                   "Quest_completetask",
                                                   "Quest_fail",
                                                   "Terminal_camera",
                                                   "Terminal_door",
                                                   "Terminal_laser",
                                                   "Terminal_use",
                                                   "Throw",
                                                   "Turret_close",
                                                   "Turret_open",
                                                   "Turret_shot",
                                                   "Vaultdoor_close",
                                                   "Vaultdoor_open",
                                                   "Weapon_change",
                                                   "Zombie_atack",
                                                   "Zombie_death",
                                                   "Zombie_hit",
                                                   "Zombie_warn"};
    for (const char* name : calledByName) {
        EXPECT_NE(config->GetClip(name), nullptr) << name;
    }
    // Loops that are stopped with a fade are long enough to fade; a mine's
    // beep is stopped at once.
    for (const char* name :
         {"Container_hiding", "Cutscene_alarm", "Cutscene_water", "Cutscene_sparks"}) {
        const AudioClipConfig* record = config->GetClip(name);
        // The record is dereferenced below, so a missing one ends the test here and does not crash
        // it.
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->Looped) << name;
        // This is far stricter than the 0.1 s that ExpectPlayable accepts, because a fade needs
        // sound left to work on.
        EXPECT_GT(record->AudioClip->Length(), 3.0f) << name;
    }
    EXPECT_TRUE(config->GetClip("Mine_loop")->Looped);
}

TEST_F(AudioContentTest, TheFootstepSetsHaveTheirDefaultRecords) {
    engine::LogCapture log;
    const auto steps = StepsConfig::instance();
    ASSERT_TRUE(steps);
    // Warnings are counted right after the load, so they can come only from reading the
    // configuration and not from the lookups further down.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    ExpectSortedAndUnique(steps->stepGroups, [](const StepsGroup& g) { return g.Name; });
    for (const StepsGroup& group : steps->stepGroups) {
        // Record names have to be unique within their group only; "default" appears in both
        // "normal" and "zombie".
        ExpectSortedAndUnique(group.Sounds, [](const AudioClipConfig& r) { return r.Name; });
        for (const AudioClipConfig& record : group.Sounds) {
            ExpectPlayable(record);
        }
    }
    // The default record is what a step falls back to when its surface has none of its own, so
    // without it these walkers would be silent on unlisted floors.
    for (const char* group : {"normal", "zombie"}) {
        EXPECT_NE(steps->GetClip(group, "default", false), nullptr) << group;
    }
    // Checked last, so that errors from the loading, the clip checks and the two lookups are all
    // included.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
