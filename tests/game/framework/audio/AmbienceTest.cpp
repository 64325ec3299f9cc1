/*
 * Drives ambient sounds and room mixes through a simulated world and checks them against its
 * clock. The ambience tests run frames, sample which pooled sound is playing, and raise alert
 * events on a shared hub to turn a zombie's growl into its warning and back. The room tests move a
 * fake player across one-tile rooms and watch which snapshot the mixer heads for. The last test
 * runs no frames, because the configurator has to act while it is being added or activated.
 */
#include "game/framework/audio/AmbientSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "game/framework/audio/AudioSnapManager.h"
#include "game/framework/audio/AudioSourceConfigurator.h"
#include "game/framework/core/GlobalEvents.h"
#include "tests/game/framework/audio/AudioFakes.h"
#include "tests/game/framework/audio/AudioTestSupport.h"

namespace {

using audio_test::FakeCharacter;
using audio_test::FakeRoomMap;
using audio_test::kFrame;
using Ostrel::Events::GlobalEvents;

class AmbienceTest : public audio_test::SoundFixture {
protected:
    AmbienceTest() {
        // The timings below rest on these lengths: the growl lasts 2 s and the warning 2.5 s. The
        // growl's distance of 7 differs from the default of 3, so the radius check shows that it
        // came from the record.
        UseSounds({{"Growl", 2.0f, false, 1, 0, 7.0f}, {"Zombie_warn", 2.5f}});
        hub_ = &world_.CreateGameObject("Events", scene_).AddComponent<GlobalEvents>();
    }

    // An ambient source with equal pauses, under `parent` when given.
    AmbientSource& MakeSource(float pause, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = world_.CreateGameObject("Ambient", scene_);
        if (parent != nullptr) {
            // Parenting comes before AddComponent, so the source already has its character above
            // it when it is created.
            object.GetTransform().SetParent(&parent->GetTransform());
        }
        AmbientSource& source = object.AddComponent<AmbientSource>();
        // Equal limits leave the pause no room to vary, which makes the start times predictable.
        source.AmbientMinDealy = source.AmbientMaxDealy = pause;
        source.AmbientName = "Growl";
        return source;
    }
    // Runs frames and returns the scaled times at which `name` began sounding.
    std::vector<double> Starts(const std::string& name, int frames) {
        std::vector<double> starts;
        // A sound already playing on entry is not counted; it has to fall silent and begin again
        // first.
        bool was = Playing(name) != nullptr;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const bool is = Playing(name) != nullptr;
            // The state is sampled once after each frame, so a recorded time can lie up to a frame
            // behind the real start. A sound that ended and began again within one frame would go
            // unnoticed, hence the pauses between clips in these tests.
            if (is && !was) {
                starts.push_back(world_.GetClock().Time());
            }
            was = is;
        }
        return starts;
    }

    GlobalEvents* hub_ = nullptr;
};

TEST_F(AmbienceTest, APauseOfFourSecondsAndATwoSecondClipPlayEverySixSeconds) {
    AmbientSource& source = MakeSource(4);
    source.GetTransform().SetPosition({3, 0, 2});
    const double begun = world_.GetClock().Time();
    // Nineteen seconds hold exactly three starts: a cycle is the 4 s pause plus the 2 s clip, so
    // they fall at about 4, 10 and 16 s, and a fourth would come at 22 s.
    const std::vector<double> starts = Starts("Growl", 19 * 32);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0] - begun, 4.0, 2 * kFrame);
    EXPECT_NEAR(starts[1] - starts[0], 6.0, 2 * kFrame);
    EXPECT_NEAR(starts[2] - starts[1], 6.0, 2 * kFrame);
    EXPECT_FLOAT_EQ(source.radius(), 7.0f);
}

TEST_F(AmbienceTest, AZombieGrowlsTheWarningDuringTheAlertAndFallsSilentWhenDead) {
    auto& zombie = world_.CreateGameObject("Zombie", scene_).AddComponent<FakeCharacter>();
    zombie.zombie = true;
    MakeSource(1, &zombie.GetGameObject());
    // 40 frames are 1.25 s: the 1 s pause runs out and the growl begins, with about 1.75 s still
    // to play. The alert below therefore interrupts it in the middle.
    ASSERT_EQ(Starts("Growl", 40).size(), 1u);
    ASSERT_NE(Playing("Growl"), nullptr);

    // No frame runs between the event and the next two checks, so the growl has to stop inside the
    // event call itself.
    hub_->OnAlertLevelTriggered.Invoke(0.7f);
    EXPECT_EQ(Playing("Growl"), nullptr) << "the growl stops at once";
    EXPECT_EQ(Playing("Zombie_warn"), nullptr) << "the warning follows after a pause";
    const std::vector<double> warns = Starts("Zombie_warn", 40);
    EXPECT_EQ(warns.size(), 1u);
    // 6.25 s would hold two full growl cycles of 3 s, so silence here means the alert really
    // replaced the sound and did not just delay it.
    EXPECT_TRUE(Starts("Growl", 200).empty());

    hub_->OnAlertLevelSwitchedOff.Invoke(0.2f);
    EXPECT_EQ(Playing("Zombie_warn"), nullptr);
    EXPECT_EQ(Starts("Growl", 40).size(), 1u);

    hub_->OnAlertLevelTriggered.Invoke(0.7f);
    ASSERT_EQ(Starts("Zombie_warn", 40).size(), 1u);
    // The player is remembered so that the check after the death can tell this warning from one
    // started on another player.
    SoundPlayer* warning = Playing("Zombie_warn");
    ASSERT_NE(warning, nullptr);
    zombie.dead = true;
    Frames(1);
    EXPECT_EQ(world_.Find("Ambient"), nullptr) << "the source's object is gone";
    EXPECT_EQ(Playing("Zombie_warn"), warning) << "the warning finishes by itself";
    // The warning began about a quarter of a second before the death and has some 2.25 s left, so
    // 3 s outlast it.
    Frames(3 * 32);
    EXPECT_EQ(Playing("Zombie_warn"), nullptr);
    EXPECT_EQ(Playing("Growl"), nullptr);
    hub_->OnAlertLevelTriggered.Invoke(0.9f);  // nobody listens any more
    EXPECT_TRUE(Starts("Zombie_warn", 64).empty());
}

TEST_F(AmbienceTest, ASourceWithoutACharacterIgnoresTheAlert) {
    MakeSource(1);
    ASSERT_EQ(Starts("Growl", 40).size(), 1u);
    // The source has no character above it, so the running growl survives an alert that would
    // silence a zombie's.
    hub_->OnAlertLevelTriggered.Invoke(0.7f);
    EXPECT_NE(Playing("Growl"), nullptr);
    EXPECT_TRUE(Starts("Zombie_warn", 200).empty());
}

TEST_F(AmbienceTest, AMissingNameOnlyWaitsItsPause) {
    AmbientSource& source = MakeSource(0.5f);
    source.AmbientName = "Nothing";
    // Two seconds cover about four pauses. The pool staying empty shows that a failed lookup does
    // not even create a player.
    Frames(64);
    EXPECT_TRUE(SoundManager::Instance()->PlayerPool().empty());
    EXPECT_FLOAT_EQ(source.radius(), 0.0f);
}

// ---- room snapshots ----

class RoomSnapshotTest : public audio_test::SoundFixture {
protected:
    RoomSnapshotTest() {
        // Master is group 0 and Music group 1 in the volume checks. Vent names only Music, so
        // entering it from Quiet must also bring Master back from -10 to 0 dB.
        mixer_ = engine::AudioMixer::Parse(R"({
            "master": {"name": "Master", "children": [{"name": "Music"}]},
            "snapshots": [{"name": "Station"},
                          {"name": "Quiet", "volumes": {"Master": -10}},
                          {"name": "Vent", "volumes": {"Music": -20}}]})",
                                           "Test.mixer.json");
        map_ = &world_.CreateGameObject("Rooms", scene_).AddComponent<FakeRoomMap>();
        // Hall and Corridor share one snapshot, so walking between them changes the room but not
        // the mix. Store has none at all.
        map_->Add("Hall", 0, 0).snapshot = mixer_->FindSnapshot("Quiet");
        map_->Add("Corridor", 1, 0).snapshot = mixer_->FindSnapshot("Quiet");
        map_->Add("Store", 2, 0);
        map_->Add("Vent", 3, 0).snapshot = mixer_->FindSnapshot("Vent");
        player_ = &world_.CreateGameObject("Player", scene_).AddComponent<FakeCharacter>(true);
        player_->GetTransform().SetPosition({10, 0, 0});
        snap_ = &world_.CreateGameObject("Snap", scene_).AddComponent<AudioSnapManager>();
    }

    std::shared_ptr<engine::AudioMixer> mixer_;
    FakeRoomMap* map_ = nullptr;
    FakeCharacter* player_ = nullptr;
    AudioSnapManager* snap_ = nullptr;
};

TEST_F(RoomSnapshotTest, TheMixerMovesOnlyWhenTheRoomsSnapshotChanges) {
    struct Step {
        const char* where;
        float x;
        bool transition;
        const char* chosen;  // RoomSnapShot afterwards; "" for none
    };
    // The rows build on each other: each starts from the room and mix the previous one left, so
    // their order matters. Going back to Quiet after Store starts a transition again because the
    // room without a snapshot cleared the remembered choice.
    const std::vector<Step> steps = {
        {"outside every room", 10, false, ""},
        {"a room with a snapshot", 0, true, "Quiet"},
        {"another room with the same snapshot", 1, false, "Quiet"},
        {"outside again: nothing changes", 10, false, "Quiet"},
        {"a room without a snapshot keeps the mix", 2, false, ""},
        {"the same snapshot again after it", 0, true, "Quiet"},
        {"another snapshot", 3, true, "Vent"},
    };
    snap_->Mixer = mixer_;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        player_->GetTransform().SetPosition({step.x, 0, 0});
        Frames(1);
        EXPECT_EQ(mixer_->InTransition(), step.transition);
        EXPECT_EQ(snap_->RoomSnapShot ? snap_->RoomSnapShot->Name() : "", step.chosen);
        Frames(70);  // 2 s and a little: the transition is over
        EXPECT_FALSE(mixer_->InTransition());
    }
    EXPECT_NEAR(mixer_->GroupVolume(1), -20.0f, 1e-4f);
    EXPECT_NEAR(mixer_->GroupVolume(0), 0.0f, 1e-4f);
}

TEST_F(RoomSnapshotTest, AMissingMixerIsAnErrorOncePerRoomChange) {
    engine::LogCapture log;
    // Two errors are expected for five positions. x = 0 asks for Quiet, x = 1 is another room with
    // the same snapshot and stays silent, and x = 3 asks for Vent; standing still adds nothing.
    // The choice is thus remembered even when no mixer could follow it.
    for (float x : {0.0f, 0.0f, 1.0f, 3.0f, 3.0f}) {
        player_->GetTransform().SetPosition({x, 0, 0});
        Frames(2);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "не установлен mixer"));
}

TEST_F(RoomSnapshotTest, WithoutRoomDataOrPlayerNothingIsAsked) {
    snap_->Mixer = mixer_;
    map_->hasData = false;
    player_->GetTransform().SetPosition({0, 0, 0});
    Frames(3);
    // The fake counts a lookup even when it has no data, so zero proves that HasLevelRoomData is
    // asked before GetRoom.
    EXPECT_EQ(map_->lookups, 0);
    map_->hasData = true;
    world_.DestroyImmediate(&player_->GetGameObject());
    Frames(3);
    EXPECT_EQ(map_->lookups, 0);
    EXPECT_FALSE(mixer_->InTransition());
}

TEST(AudioSourceConfiguratorTest, SwitchesTheSpatializerOffOnItsSourceOrOnItsObjectsSources) {
    engine::World world;
    engine::GameObject& object = world.CreateGameObject("Speakers");
    engine::GameObject& other = world.CreateGameObject("Radio");
    auto& a = object.AddComponent<engine::AudioSource>();
    auto& b = object.AddComponent<engine::AudioSource>();
    auto& radio = other.AddComponent<engine::AudioSource>();
    for (engine::AudioSource* s : {&a, &b, &radio}) {
        s->SetSpatialize(true);
    }
    // With no source assigned, the configurator treats the sources on its own object: both of
    // them, and not the radio elsewhere.
    object.AddComponent<AudioSourceConfigurator>();
    EXPECT_FALSE(a.Spatialize());
    EXPECT_FALSE(b.Spatialize());
    EXPECT_TRUE(radio.Spatialize());

    a.SetSpatialize(true);
    engine::GameObject& pointed = world.CreateGameObject("Pointer");
    // The object is inactive while the component is added, so the reference can be set before the
    // configurator wakes. On an active object it would already have acted without it.
    pointed.SetActive(false);
    pointed.AddComponent<AudioSourceConfigurator>().audioSource = engine::Ref(radio);
    pointed.SetActive(true);
    EXPECT_FALSE(radio.Spatialize());
    EXPECT_TRUE(a.Spatialize());
}

}  // namespace
