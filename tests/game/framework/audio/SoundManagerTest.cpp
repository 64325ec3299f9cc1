/*
 * Exercises the sound manager end to end: fades, keyed 3D sounds, the player pool, the dedicated
 * theme, alert and dialogue players, the global pause and teardown. Tests call the static play and
 * stop functions, advance a fixed number of frames and then inspect the players or the audio
 * listener. A frame lasts 1/32 s, so 40 frames make one 1.25 s fade and 16 frames one 0.5 s shot;
 * most frame counts below follow from these two. Tests that loop over cases call Cleanup first,
 * since the manager and its players carry over between cases.
 */
#include "game/framework/audio/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "game/framework/audio/PhraseSource.h"
#include "tests/game/framework/audio/AudioTestSupport.h"

namespace {

using audio_test::Sound;

class SoundManagerTest : public audio_test::SoundFixture {
protected:
    SoundManagerTest() {
        // Each row gives name, length in seconds, looping, volume and start delay. The lengths 3.0
        // and 3.01 lie on either side of the limit above which a sound fades, and the volumes 0.8
        // and 0.5 make a fade that ends at the clip's own level distinguishable from one that ends
        // at 1.
        UseSounds({
            {"Short", 3.0f, false, 0.8f},       // never faded
            {"Long", 3.01f, false, 0.8f},       // faded
            {"LongLoop", 3.01f, true, 0.8f},    //
            {"ShortLoop", 1.0f, true, 1.0f},    //
            {"Shot", 0.5f},                     //
            {"A1", 10.0f, true},                // "A1" + 23 ...
            {"A12", 10.0f, true},               // ... and "A12" + 3 read alike as text
            {"Delayed", 1.0f, false, 1, 0.5f},  // waits 0.5 s before it starts
            {"ThemeA", 20.0f, true, 0.5f},      //
            {"ThemeB", 20.0f, true, 0.5f},      //
            {"Alert", 20.0f, true},             //
        });
    }
};

// ---- fades ----

TEST_F(SoundManagerTest, FadesFollowTheClipLengthAndRunOnUnscaledTime) {
    enum class Op { FadeIn, FadeOut, InstantStopAfterFadeClock03 };
    struct Case {
        const char* what;
        const char* sound;
        Op op;
        float atCall;                                 // volume right after the call
        // Frames count from the call, not from the previous entry, and must be in ascending order
        // because the loop advances by the difference.
        std::vector<std::pair<int, float>> volumeAt;  // frames later, volume
        int stoppedAfter;  // frames until the source stops (-1: plays on)
    };
    // A fade moves 1/40 of the clip's volume per frame, here 0.8 / 40 = 0.02. After 20 frames a
    // rise stands at 0.4 and after 39 at 0.78. The Stop(0.3) case begins at 0.06 * 0.8 = 0.048,
    // passes 0.028 and 0.008, and reaches 0 on the third frame.
    const std::vector<Case> cases = {
        {"a clip of exactly 3 s starts at its volume", "Short", Op::FadeIn, 0.8f, {{1, 0.8f}}, -1},
        {"a 3.01 s clip rises from 0 over 1.25 s",
         "Long",
         Op::FadeIn,
         0.0f,
         {{20, 0.4f}, {39, 0.78f}, {40, 0.8f}},
         -1},
        {"a 3 s stop is at once", "Short", Op::FadeOut, 0.0f, {}, 0},
        {"a 3.01 s stop falls to 0 over 1.25 s, then stops",
         "LongLoop",
         Op::FadeOut,
         0.8f,
         {{20, 0.4f}, {39, 0.02f}},
         40},
        {"Stop(0.3) starts at 6 % of the range and ends within 0.075 s of fade clock",
         "LongLoop",
         Op::InstantStopAfterFadeClock03,
         0.048f,
         {{1, 0.028f}, {2, 0.008f}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundManager::Cleanup();
        engine::Time::SetTimeScale(0);  // the pause menu: fades still finish
        SoundManager::Play3DSound(c.sound, {}, 5);
        SoundPlayer* player = Playing(c.sound);
        ASSERT_NE(player, nullptr);
        if (c.op != Op::FadeIn) {
            // 40 frames of 1/32 s are the full 1.25 s, so the stop below begins at 0.8 and not
            // from a half-finished rise.
            Frames(40);  // fully faded in
            if (c.op == Op::FadeOut) {
                SoundManager::Stop3DSound(c.sound, 5, false);
            } else {
                player->Stop(0.3f);
            }
        }
        // Read before any frame runs: a fade-in must already be at 0 here, or the sound would
        // begin with a burst at full volume.
        EXPECT_NEAR(VolumeOf(*player), c.atCall, 1e-4f);
        int frame = 0;
        for (const auto& [at, volume] : c.volumeAt) {
            // For entries at 20 and 39 this runs 20 frames and then 19.
            Frames(at - frame);
            frame = at;
            EXPECT_NEAR(VolumeOf(*player), volume, 1e-4f) << "after " << at << " frames";
        }
        // Pins the stop to one exact frame. With a stop after 40 frames and the last reading at
        // 39, no more frames run before the source is seen still playing, then one frame ends it.
        // The last reading must therefore not lie beyond stoppedAfter - 1.
        if (c.stoppedAfter >= 0) {
            Frames(c.stoppedAfter - 1 - frame);
            EXPECT_EQ(player->isPlaying(), c.stoppedAfter == 0 ? false : true);
            Frames(c.stoppedAfter == 0 ? 0 : 1);
            EXPECT_FALSE(player->isPlaying());
            EXPECT_FLOAT_EQ(VolumeOf(*player), 0.0f);
            // A stopped player has to be available again, or the pool could not reuse it and would
            // keep growing.
            EXPECT_TRUE(player->isAvailable());
        } else {
            EXPECT_TRUE(player->isPlaying());
        }
        engine::Time::SetTimeScale(1);
    }
}

// A plain TEST without the fixture, because the conversions are static arithmetic and need no
// manager or world.
TEST(SoundManagerConversions, DecibelsAndVolumes) {
    struct Case {
        float in;
        float out;
    };
    // The scale is 20 * log10(volume), so 0.1 gives -20 and doubling adds about 6.02. Zero,
    // negative and NaN input have no usable logarithm and are all given the floor of -80.
    const std::vector<Case> toDb = {{1.0f, 0.0f},
                                    {0.0f, -80.0f},
                                    {0.1f, -20.0f},
                                    {0.5f, -6.0206f},
                                    {2.0f, 6.0206f},
                                    {-1.0f, -80.0f},  // no level for a volume below 0
                                    {std::numeric_limits<float>::quiet_NaN(), -80.0f}};
    for (const Case& c : toDb) {
        EXPECT_NEAR(SoundManager::FloatToDB(c.in), c.out, 1e-3f) << "volume " << c.in;
    }
    // The inverse is 10^(dB / 20), except that the floor maps to silence: -80 must give 0, not the
    // 0.0001 of the formula. The -79 row shows that the formula applies again just above the
    // floor, and the tolerance of 1e-5 is tight enough to tell these apart.
    const std::vector<Case> toVolume = {{-80.0f, 0.0f},   {-20.0f, 0.1f}, {0.0f, 1.0f},
                                        {-6.0206f, 0.5f}, {20.0f, 10.0f}, {-79.0f, 1.1220e-4f}};
    for (const Case& c : toVolume) {
        EXPECT_NEAR(SoundManager::DBToFloat(c.in), c.out, 1e-5f) << c.in << " dB";
    }
    for (float volume : {0.25f, 0.7f, 1.0f}) {
        EXPECT_NEAR(SoundManager::DBToFloat(SoundManager::FloatToDB(volume)), volume, 1e-6f);
    }
}

// ---- keyed 3D sounds ----

TEST_F(SoundManagerTest, KeysAreNameAndSourceIdPairsThatNeverCollideAsText) {
    // Joined as text, both keys would read "A123", and the second call would replace the first
    // sound's entry. Two active entries show that name and id are compared separately.
    SoundManager::Play3DSound("A1", {}, 23);
    SoundManager::Play3DSound("A12", {}, 3);
    SoundPlayer* a1 = Playing("A1");
    SoundPlayer* a12 = Playing("A12");
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(a12, nullptr);
    ASSERT_NE(a1, a12);
    EXPECT_EQ(Manager().ActivePlayers().size(), 2u);

    SoundManager::Stop3DSound("A1", 23, true);
    EXPECT_FALSE(a1->isPlaying());
    EXPECT_TRUE(a12->isPlaying());
    SoundManager::Stop3DSound("A12", 3, true);
    EXPECT_FALSE(a12->isPlaying());
    EXPECT_TRUE(Manager().ActivePlayers().empty());

    // The same name under another id, and a negative id, are other keys.
    SoundManager::Play3DSound("A1", {}, -7);
    // Id 7 must miss the sound stored under -7, so the sign is part of the key.
    SoundManager::Stop3DSound("A1", 7, true);
    EXPECT_NE(Playing("A1"), nullptr);
    SoundManager::Stop3DSound("A1", -7, true);
    EXPECT_EQ(Playing("A1"), nullptr);
}

TEST_F(SoundManagerTest, ReplayingAOneShotUnderItsKeyLetsTheFirstFinish) {
    SoundManager::Play3DSound("Shot", {}, 9);
    // Fetched before the replay, because afterwards two players carry the name "Shot" and a search
    // by name could return either.
    SoundPlayer* first = Playing("Shot");
    Frames(4);
    SoundManager::Play3DSound("Shot", {}, 9);
    ASSERT_EQ(Manager().ActivePlayers().size(), 1u);
    // The key holds one player at a time and now points to the newer one. The first shot is no
    // longer reachable by key, which is why the stop below ends only the second.
    SoundPlayer* second = Manager().ActivePlayers()[0].Player.Get();
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());

    SoundManager::Stop3DSound("Shot", 9, true);
    EXPECT_FALSE(second->isPlaying());
    EXPECT_TRUE(first->isPlaying());
    // 4 + 12 = 16 frames, exactly the 0.5 s length, so the first shot ends on its own time,
    // unaffected by the replay and the stop.
    Frames(12);  // 0.5 s from its start
    EXPECT_FALSE(first->isPlaying());
}

// Unlike a one-shot, a loop would not end by itself. Once its key passes to a new player nothing
// could stop it by key, so the old loop has to be stopped during the replay.
TEST_F(SoundManagerTest, ReKeyingALoopStopsTheOldLoop) {
    struct Case {
        const char* sound;
        int framesUntilOldStops;  // the old loop fades like a stop without `instant`
    };
    for (const Case& c : {Case{"ShortLoop", 0}, Case{"LongLoop", 40}}) {
        SCOPED_TRACE(c.sound);
        SoundManager::Cleanup();
        SoundManager::Play3DSound(c.sound, {}, 4);
        SoundPlayer* old = Playing(c.sound);
        ASSERT_NE(old, nullptr);
        // Lets LongLoop finish its fade-in, so the old loop fades out from full volume and takes
        // the whole 40 frames.
        Frames(40);
        SoundManager::Play3DSound(c.sound, {}, 4);
        // The new player is taken from the key's entry, since during the fade the old one still
        // plays under the same name.
        SoundPlayer* current = Manager().ActivePlayers().at(0).Player.Get();
        ASSERT_NE(current, old);
        if (c.framesUntilOldStops > 0) {
            // The old LongLoop is still heard after 39 frames and gone after 40. ShortLoop is
            // below the fade limit and must be silent with no frame run.
            Frames(c.framesUntilOldStops - 1);
            EXPECT_TRUE(old->isPlaying());
            Frames(1);
        }
        EXPECT_FALSE(old->isPlaying());
        EXPECT_TRUE(current->isPlaying());
        SoundManager::Stop3DSound(c.sound, 4, true);
        EXPECT_FALSE(current->isPlaying());
    }
}

TEST_F(SoundManagerTest, AStaleKeyNeverStopsTheNextSoundOfItsPlayer) {
    SoundManager::Play3DSound("Shot", {}, 7);
    SoundPlayer* shot = Playing("Shot");
    ASSERT_NE(shot, nullptr);
    // The shot lasts 16 frames, and one more makes sure that it has ended. The end of a sound does
    // not remove its key; the entry goes when the player is handed out again.
    Frames(17);  // the shot has ended; its key is still held
    ASSERT_FALSE(shot->isPlaying());
    ASSERT_EQ(Manager().ActivePlayers().size(), 1u);

    SoundManager::Play2DSound("A1");  // the pool hands the same player out again
    ASSERT_EQ(Playing("A1"), shot);
    EXPECT_TRUE(Manager().ActivePlayers().empty());
    // If the old entry had survived the reuse, this call would stop "A1", which now plays on the
    // same player.
    SoundManager::Stop3DSound("Shot", 7, true);
    EXPECT_TRUE(shot->isPlaying());
}

TEST_F(SoundManagerTest, TheStartOffsetDelaysInScaledTimeAndAStopMeanwhileFindsNoKey) {
    SoundManager::Play3DSound("Delayed", {}, 1);
    EXPECT_EQ(Playing("Delayed"), nullptr);
    // The key is stored when the sound starts, not when it is requested. This stop therefore has
    // nothing to act on and does not cancel the start, which still comes below.
    SoundManager::Stop3DSound("Delayed", 1, true);  // nothing keyed yet
    engine::Time::SetTimeScale(0);
    // 40 frames are 1.25 s of real time, well past the 0.5 s delay, but at time scale 0 none of it
    // counts.
    Frames(40);
    EXPECT_EQ(Playing("Delayed"), nullptr);
    engine::Time::SetTimeScale(1);
    // 15 frames are 0.469 s, just short of the delay, and two more reach 0.531 s.
    Frames(15);
    EXPECT_EQ(Playing("Delayed"), nullptr);
    Frames(2);
    EXPECT_NE(Playing("Delayed"), nullptr);
    EXPECT_EQ(Manager().ActivePlayers().size(), 1u);
}

TEST_F(SoundManagerTest, CleanupCancelsPendingStartsAndForgetsEverySound) {
    SoundManager::Play3DSound("Delayed", {}, 1);
    SoundManager::Play3DSound("A1", {}, 2);
    SoundManager::PlayTheme("ThemeA");
    SoundManager::Pause(true);
    Frames(4);
    SoundManager::Cleanup();
    // Long enough for the delayed start and the rest of the pause fade to show up if either had
    // outlived Cleanup.
    Frames(40);
    EXPECT_EQ(Playing("Delayed"), nullptr);
    EXPECT_EQ(Playing("A1"), nullptr);
    EXPECT_TRUE(Manager().ActivePlayers().empty());
    EXPECT_FALSE(Manager().ThemePlayer()->isPlaying());
    // The pause fade was cancelled part-way; the listener is left as it was.
    EXPECT_FALSE(engine::AudioListener::Pause());
    // Four frames at 1/40 each take the listener from 1 to 0.9. Cleanup leaves it there: it
    // neither completes the fade nor resets the volume.
    EXPECT_NEAR(engine::AudioListener::Volume(), 1.0f - 4 * 0.025f, 1e-4f);
}

TEST_F(SoundManagerTest, CleanupWithoutAManagerMakesNone) {
    // Runs before anything has created the manager. Cleanup must not create one just to clear it,
    // while the first play call does.
    SoundManager::Cleanup();
    EXPECT_EQ(world_.Find("SoundManager"), nullptr);
    SoundManager::Play2DSound("Shot");
    EXPECT_NE(world_.Find("SoundManager"), nullptr);
}

// ---- the pool and the dedicated players ----

TEST_F(SoundManagerTest, ThePoolGrowsOnlyWhenEveryPlayerIsBusy) {
    SoundManager::Play2DSound("Shot");
    SoundManager::Play2DSound("Shot");
    ASSERT_EQ(Manager().PlayerPool().size(), 2u);
    // Read before the new player exists: its name takes the current counter value, and creating it
    // moves the counter on by one.
    const int next = SoundPlayer::counter;
    SoundManager::Play2DSound("A1");
    ASSERT_EQ(Manager().PlayerPool().size(), 3u);
    SoundPlayer* made = Manager().PlayerPool().back().Get();
    EXPECT_EQ(made->GetGameObject().Name(), "SoundPlayer" + std::to_string(next));
    EXPECT_EQ(SoundPlayer::counter, next + 1);
    EXPECT_EQ(made->GetTransform().Parent(), &Manager().GetTransform());

    // 17 frames outlast both 16-frame shots, while the looping "A1" keeps the third player busy.
    // The next two shots must take slots 0 and 1 again and leave the pool at three.
    Frames(17);  // both shots have ended
    SoundManager::Play2DSound("Shot");
    SoundManager::Play2DSound("Shot");
    EXPECT_EQ(Manager().PlayerPool().size(), 3u);
    EXPECT_TRUE(Manager().PlayerPool()[0]->isPlaying());
    EXPECT_TRUE(Manager().PlayerPool()[1]->isPlaying());
}

TEST_F(SoundManagerTest, DedicatedPlayersAreNamedChildrenOutsideThePoolAndKeptForTheRun) {
    const int first = SoundPlayer::counter;
    SoundManager::PlayTheme("ThemeA");
    SoundManager::PlayAlert("Alert");
    AudioClipConfig line;
    line.Name = "line";
    SoundManager::PlayDialogue(line);
    // Dedicated players use the same counter as pooled ones, though they do not join the pool. A
    // later pooled player is therefore numbered after them.
    EXPECT_EQ(SoundPlayer::counter, first + 3);
    EXPECT_TRUE(Manager().PlayerPool().empty());
    for (SoundPlayer* player :
         {Manager().ThemePlayer(), Manager().AlertPlayer(), Manager().DialoguePlayer()}) {
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetTransform().Parent(), &Manager().GetTransform());
        // Living in the persistent scene is what lets these players survive the unload of the
        // level scene below.
        EXPECT_TRUE(player->GetGameObject().GetScene()->IsPersistent());
    }
    EXPECT_EQ(Manager().ThemePlayer()->GetGameObject().Name(), "ThemePLayer");
    EXPECT_EQ(Manager().AlertPlayer()->GetGameObject().Name(), "AlertPlayer");
    EXPECT_EQ(Manager().DialoguePlayer()->GetGameObject().Name(), "DialoguePlayer");

    world_.UnloadScene(*scene_);  // a scene change keeps them
    EXPECT_NE(Manager().ThemePlayer(), nullptr);
    SoundManager::StopDialogue();
    EXPECT_FALSE(Manager().DialoguePlayer()->isPlaying());
}

// ---- theme and alert ----

TEST_F(SoundManagerTest, TheAlertPausesTheThemeAndATheRequestedMeanwhilePlaysWhenItEnds) {
    struct Case {
        const char* what;
        const char* themeDuringAlert;  // null: no PlayTheme during the alert
        bool afterStopAlert;           // the request comes while the alert fades out
        const char* expectClip;
        bool fromStart;
    };
    // The theme fades for 40 frames before it pauses, and its clip runs on meanwhile, so it stops
    // at 2 + 1.25 = 3.25 s. After the alert it fades in for another 1.25 s: a resumed theme then
    // stands at 4.5 s and a restarted one at 1.25 s. The position thus tells resuming from
    // restarting even when the clip is the same.
    const std::vector<Case> cases = {
        {"the paused theme resumes where it was", nullptr, false, "ThemeA", false},
        {"a theme asked for during the alert starts from its beginning", "ThemeB", false, "ThemeB",
         true},
        {"the same theme asked for during the alert restarts too", "ThemeA", false, "ThemeA", true},
        {"a theme asked for while the alert fades out plays at once", "ThemeB", true, "ThemeB",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundManager::Cleanup();
        SoundManager::PlayTheme("ThemeA");
        SoundPlayer& theme = *Manager().ThemePlayer();
        Frames(64);  // 2 s in
        SoundManager::PlayAlert("Alert");
        Frames(40);
        EXPECT_FALSE(theme.isPlaying()) << "paused under the alert";
        EXPECT_NEAR(theme.AudioSource()->Time(), 2.0f + 40 * audio_test::kFrame, 1e-3f);
        if (c.themeDuringAlert != nullptr && !c.afterStopAlert) {
            SoundManager::PlayTheme(c.themeDuringAlert);
            // The request is only remembered for now; playing it at once would put the theme over
            // the alert.
            EXPECT_FALSE(theme.isPlaying());
        }
        // One more second under the alert. A theme that was muted but not paused would move on by
        // that second and fail the position check.
        Frames(32);
        SoundManager::StopAlert();
        if (c.afterStopAlert) {
            // The alert is still fading, but StopAlert has already handed over to the theme, so
            // this request takes effect immediately instead of being held.
            SoundManager::PlayTheme(c.themeDuringAlert);
        }
        EXPECT_TRUE(theme.isPlaying());
        EXPECT_EQ(theme.ClipConfig()->Name, c.expectClip);
        // The config could already name the new theme while the source still held the old clip, so
        // both are compared.
        EXPECT_EQ(theme.AudioSource()->Clip()->Name(), c.expectClip);
        EXPECT_FLOAT_EQ(VolumeOf(theme), 0.0f) << "fades in";
        Frames(40);
        EXPECT_FLOAT_EQ(VolumeOf(theme), 0.5f);
        const float expectTime = (c.fromStart ? 0.0f : 2.0f + 40 * audio_test::kFrame) + 1.25f;
        EXPECT_NEAR(theme.AudioSource()->Time(), expectTime, 1e-3f);
        EXPECT_FALSE(Manager().AlertPlayer()->isPlaying());
    }
}

TEST_F(SoundManagerTest, AMissingAlertLeavesTheThemePlaying) {
    SoundManager::PlayTheme("ThemeA");
    Frames(40);
    // An unknown alert must be turned down before the theme is touched or an alert player is made.
    // The 40 frames that follow would be enough for a mistaken pause fade to finish.
    SoundManager::PlayAlert("NoSuchAlert");
    Frames(40);
    EXPECT_TRUE(Manager().ThemePlayer()->isPlaying());
    EXPECT_FLOAT_EQ(VolumeOf(*Manager().ThemePlayer()), 0.5f);
    EXPECT_EQ(Manager().AlertPlayer(), nullptr);
}

TEST_F(SoundManagerTest, AQuickAlertEndsWithTheThemeResumedNotPausedByTheOlderFade) {
    SoundManager::PlayTheme("ThemeA");
    Frames(40);
    SoundManager::PlayAlert("Alert");
    // 10 of the 40 fade frames have run, so 30 are left on the fade that would pause the theme.
    Frames(10);  // the theme's pause fade is still running
    SoundManager::StopAlert();
    // 60 frames cover both those 30 and the 40 of the new fade-in. If the older fade were still
    // alive, it would pause the resumed theme within this span.
    Frames(60);
    EXPECT_TRUE(Manager().ThemePlayer()->isPlaying());
    EXPECT_FLOAT_EQ(VolumeOf(*Manager().ThemePlayer()), 0.5f);
}

// ---- global pause ----

TEST_F(SoundManagerTest, PauseFadesTheListenerOverOneAndAQuarterSecondsOfRealTime) {
    engine::Time::SetTimeScale(0);
    SoundManager::Pause(true);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.5f);
    SoundManager::Pause(true);  // during the fade: restarts from 1
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
    // The restarted fade needs its own 40 frames. The listener's pause flag is set on the last
    // one, once the volume is at 0, so that sound is not cut off while still audible.
    Frames(39);
    EXPECT_FALSE(engine::AudioListener::Pause());
    Frames(1);
    EXPECT_TRUE(engine::AudioListener::Pause());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.0f);

    SoundManager::Pause(true);  // already paused: nothing
    Frames(5);
    EXPECT_TRUE(engine::AudioListener::Pause());

    SoundManager::Pause(false);
    // Resuming works the other way round: the flag clears at once and the volume then climbs from
    // 0, since a paused listener could not let the fade-in be heard.
    EXPECT_FALSE(engine::AudioListener::Pause());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.5f);
    Frames(20);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f) << "the fade ends at full volume";
    engine::Time::SetTimeScale(1);
}

// ---- names, ambience, phrases, no manager ----

TEST_F(SoundManagerTest, MissingNamesPlayNothingAndAmbientsAnswerTheirClipLength) {
    SoundManager::Play2DSound("Nope");
    SoundManager::Play3DSound("Nope", {}, 0);
    SoundManager::PlayTheme("Nope");
    SoundManager::Play3DSound(nullptr, {}, 0);
    // The name is looked up before a player is taken, so an unknown or null name leaves the pool
    // empty and creates no theme player.
    EXPECT_TRUE(Manager().PlayerPool().empty());
    EXPECT_EQ(Manager().ThemePlayer(), nullptr);

    engine::Ref<SoundPlayer> played;
    // A return of 0 means that nothing was played, and the output reference stays empty; otherwise
    // the result is the clip's length in seconds.
    EXPECT_FLOAT_EQ(SoundManager::PlayAmbient("Nope", {}, &played), 0.0f);
    EXPECT_FALSE(played);
    EXPECT_FLOAT_EQ(SoundManager::PlayAmbient("Long", {2, 0, 5}, &played), 3.01f);
    ASSERT_TRUE(played);
    EXPECT_TRUE(played->isPlaying());
    EXPECT_EQ(played->GetTransform().Position(), engine::Vector3(2, 0, 5));
    EXPECT_FLOAT_EQ(played->AudioSource()->SpatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(played->AudioSource()->MaxDistance(), 3.0f);
    // Ambient sounds get no key, so Stop3DSound cannot reach them. A caller that wants to control
    // one has to keep the returned reference.
    EXPECT_TRUE(Manager().ActivePlayers().empty());
}

TEST_F(SoundManagerTest, PhrasesPlayOnAPlayerLeftUnderTheirSource) {
    // Replaces the phrase lookup for the life of this local, so it has to stay a named variable;
    // an unnamed temporary would be destroyed at the end of the statement.
    const decltype(PhraseSource::Finder)::Scoped finder(
        PhraseSource::Finder,
        [](std::string_view bundle, std::string_view phrase) -> std::optional<AudioClipConfig> {
            if (bundle != "GuardVoice" || phrase != "saw") {
                return std::nullopt;
            }
            AudioClipConfig record;
            record.Name = "saw";
            record.AudioClip = engine::AudioClip::CreateLengthOnly("saw", 1.0f);
            return record;
        });
    engine::GameObject& guard = world_.CreateGameObject("Guard", scene_);
    guard.GetTransform().SetPosition({4, 0, 1});

    SoundManager::PlayPhrase(guard, "GuardVoice", "trouble", true);
    // The finder has no entry for "trouble", and no player is created for it.
    EXPECT_TRUE(Manager().PlayerPool().empty());
    SoundManager::PlayPhrase(guard, "GuardVoice", "saw", true);
    SoundPlayer* player = Playing("saw");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetTransform().Parent(), &guard.GetTransform());
    EXPECT_EQ(player->GetTransform().Position(), engine::Vector3(4, 0, 1));
    EXPECT_FLOAT_EQ(player->AudioSource()->SpatialBlend(), 1.0f);
    // 1.25 s, longer than the 1 s phrase. The idle player stays attached to the guard and returns
    // to the manager only when it is used again.
    Frames(40);
    EXPECT_EQ(player->GetTransform().Parent(), &guard.GetTransform()) << "stays after it ends";

    SoundManager::Play2DSound("Shot");  // handed out again: back under the manager
    EXPECT_EQ(player->GetTransform().Parent(), &Manager().GetTransform());

    // The only pooled player is busy with the shot, so this phrase gets a second one under the
    // guard, and that one is destroyed together with the guard.
    SoundManager::PlayPhrase(guard, "GuardVoice", "saw", false);
    SoundPlayer* second = Playing("saw");
    ASSERT_NE(second, nullptr);
    world_.Destroy(&guard);
    // Destroy takes effect with the next frame, so one has to run before the pool is used. The
    // first shot is still playing then, and the search moves on to the slot whose player is gone.
    Frames(1);
    SoundManager::Play2DSound("Shot");  // the destroyed player is skipped
    EXPECT_NE(Playing("Shot"), nullptr);
}

TEST_F(SoundManagerTest, OnceTheManagersObjectIsDestroyedNothingPlaysAgain) {
    SoundManager::Play2DSound("Shot");
    // From here on Instance() returns null, and the static calls below must cope with that without
    // creating a new manager. PlayAmbient answers 0, the same as for a missing name.
    world_.DestroyImmediate(world_.Find("SoundManager"));
    EXPECT_TRUE(SoundManager::destroyed);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    SoundManager::Play2DSound("Shot");
    SoundManager::Pause(true);
    EXPECT_FLOAT_EQ(SoundManager::PlayAmbient("Long", {}), 0.0f);
    EXPECT_EQ(world_.Find("SoundManager"), nullptr);
}

}  // namespace
