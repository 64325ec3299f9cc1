/*
 * Checks how a level's background theme is chosen, switched, saved and restored. The fixture lays
 * out four rooms and a player; MakeTheme adds a component that maps rooms to themes, and the tests
 * then move the player, run frames and read the outcome from the sound manager's theme player. Two
 * views are compared: the name held by the component and the clip that is heard. They can differ
 * during a load, because SaveManager::IsLoading holds playback back while the restored name is
 * already in place.
 */
#include "game/framework/audio/LevelTheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Transform.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"
#include "tests/game/framework/audio/AudioFakes.h"
#include "tests/game/framework/audio/AudioTestSupport.h"

namespace {

using audio_test::FakeCharacter;
using audio_test::FakeRoomMap;
using Ostrel::GameSave::SaveManager;

class LevelThemeTest : public audio_test::SoundFixture {
protected:
    LevelThemeTest() {
        // The themes are 20 s loops, longer than any run here, so a change of the playing clip
        // comes from the code and not from a clip running out.
        UseSounds({{"ThemeA", 20, true}, {"ThemeB", 20, true}, {"ThemeC", 20, true}});
        map_ = &world_.CreateGameObject("Rooms", scene_).AddComponent<FakeRoomMap>();
        map_->Add("Hall", 0, 0);
        map_->Add("Vault", 1, 0);
        map_->Add("Yard", 2, 0);
        map_->Add("Lab", 3, 0);
        player_ = &world_.CreateGameObject("Player", scene_).AddComponent<FakeCharacter>(true);
        // The rooms sit at x = 0 to 3, so x = 10 is outside them all and the starting theme is not
        // replaced by a room's theme.
        MovePlayer(10);
    }
    // The flag is static and outlives the fixture. Clearing it here also covers a test that
    // returns early from a failed ASSERT while the flag is set, which would otherwise hold back
    // themes in later tests.
    ~LevelThemeTest() override { SaveManager::IsLoading = false; }

    LevelTheme& MakeTheme() {
        engine::GameObject& object = world_.CreateGameObject("Theme", scene_);
        LevelTheme& theme = object.AddComponent<LevelTheme>();
        // AddComponent already runs the component's creation work, but these fields are filled in
        // before the first frame, which is when the starting theme gets played. Run no frames
        // between the two.
        theme.AudioClipName = "ThemeA";
        theme.RoomsAudio = {{"Hall", "ThemeA"},
                            {"Vault", "ThemeB"},
                            {"Yard", "ThemeB"},
                            {"Lab", "ThemeA"},
                            {"Lab", "ThemeC"}};
        return theme;
    }
    void MovePlayer(float x) { player_->GetTransform().SetPosition({x, 0, 0.3f}); }
    [[nodiscard]] static SoundPlayer* ThemePlayer() {
        // Instance() is dereferenced directly, so this needs a live manager.
        return SoundManager::Instance()->ThemePlayer();
    }
    [[nodiscard]] static std::string Playing() {
        SoundPlayer* theme = ThemePlayer();
        return theme != nullptr && theme->isPlaying() ? theme->ClipConfig()->Name : "";
    }

    FakeRoomMap* map_ = nullptr;
    FakeCharacter* player_ = nullptr;
};

TEST_F(LevelThemeTest, TheThemeFollowsThePlayersRoomWithoutRestartingTheSameTheme) {
    struct Step {
        const char* where;
        float x;
        const char* theme;
        int plays;  // themes started since the level began
    };
    // The steps form one walk and each starts from the theme the previous one left. For instance,
    // x = 3 is reached while ThemeA plays: Lab's first entry names ThemeA and its second ThemeC,
    // so the expected count goes from 3 to 4 with a single start of ThemeC. Reordering rows
    // changes the expected counts.
    const std::vector<Step> steps = {
        {"outside every room: the starting theme", 10, "ThemeA", 1},
        {"a room with the current theme: no restart", 0, "ThemeA", 1},
        {"a room with another theme", 1, "ThemeB", 2},
        {"another room with that theme", 2, "ThemeB", 2},
        {"leaving every listed room keeps the theme", 10, "ThemeB", 2},
        {"back to the first theme", 0, "ThemeA", 3},
        {"two entries for one room: the later plays, once", 3, "ThemeC", 4},
    };
    LevelTheme& theme = MakeTheme();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        MovePlayer(step.x);
        Frames(3);
        EXPECT_EQ(Playing(), step.theme);
        EXPECT_EQ(theme.AudioClipName, step.theme);
        // A restart of the same theme would leave both names unchanged; only the running play
        // count shows it.
        EXPECT_EQ(ThemePlayer()->PlayCount(), static_cast<std::uint64_t>(step.plays));
    }
}

TEST_F(LevelThemeTest, RoomsAreFollowedOnlyInALevelAndWithAPlayer) {
    LevelTheme& theme = MakeTheme();
    Frames(1);
    engine::Scene& menu = world_.CreateScene("MainMenu");
    ASSERT_TRUE(world_.SetActiveScene(menu));
    // x = 1 is Vault, which would switch to ThemeB if rooms were followed while the menu scene is
    // active.
    MovePlayer(1);
    Frames(3);
    EXPECT_EQ(theme.AudioClipName, "ThemeA");

    ASSERT_TRUE(world_.SetActiveScene(*scene_));
    // The player still stands in Vault, so it has to go before the next frame runs; otherwise the
    // level scene, active again, would switch to ThemeB.
    world_.DestroyImmediate(&player_->GetGameObject());
    Frames(3);  // no local player: nothing to follow
    EXPECT_EQ(theme.AudioClipName, "ThemeA");

    auto& next = world_.CreateGameObject("Player", scene_).AddComponent<FakeCharacter>(true);
    next.GetTransform().SetPosition({1, 0, 0});
    Frames(1);
    EXPECT_EQ(Playing(), "ThemeB");
}

TEST_F(LevelThemeTest, WithoutRoomDataTheStartingThemeStays) {
    map_->hasData = false;
    MakeTheme();
    MovePlayer(1);
    Frames(3);
    EXPECT_EQ(Playing(), "ThemeA");
}

TEST_F(LevelThemeTest, TheStartingThemeWaitsForACheckpointLoad) {
    SaveManager::IsLoading = true;
    MakeTheme();
    // Ten frames give a start that ignored the load plenty of time to show. The play count of 1 at
    // the end proves that the waiting frames did not pile up extra starts.
    Frames(10);
    EXPECT_EQ(Playing(), "");
    SaveManager::IsLoading = false;
    Frames(1);
    EXPECT_EQ(Playing(), "ThemeA");
    EXPECT_EQ(ThemePlayer()->PlayCount(), 1u);
}

TEST_F(LevelThemeTest, ACheckpointCarriesTheThemeAndTheRestoreReplaysIt) {
    LevelTheme& theme = MakeTheme();
    Frames(2);
    engine::BinaryWriter writer;
    ASSERT_TRUE(SaveManager::SerializeScene(writer).Ok());
    const std::vector<std::byte> saved = writer.TakeBytes();

    MovePlayer(1);
    Frames(2);
    ASSERT_EQ(Playing(), "ThemeB");
    // Leaves Vault before the restore. If the player stayed there, the room would ask for ThemeB
    // again and hide whether the restored ThemeA was replayed.
    MovePlayer(10);

    SaveManager::IsLoading = true;  // the restore runs inside a load
    engine::BinaryReader reader(saved, "save_1.data");
    ASSERT_TRUE(SaveManager::DeserializeScene(reader).Ok());
    // The name comes back as soon as the data is read, with no frame run, while the sound waits
    // for the load to end.
    EXPECT_EQ(theme.AudioClipName, "ThemeA");
    Frames(3);
    EXPECT_EQ(Playing(), "ThemeB") << "not before the load has finished";
    SaveManager::IsLoading = false;
    Frames(1);
    EXPECT_EQ(Playing(), "ThemeA");
}

TEST_F(LevelThemeTest, CreatingItMakesTheObjectSaveableAndUndoesAGlobalPause) {
    engine::AudioListener::SetPause(true);
    engine::AudioListener::SetVolume(0);
    LevelTheme& theme = MakeTheme();
    EXPECT_FALSE(engine::AudioListener::Pause());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
    // The gate was added by creating the theme, and it lists the theme as its one component to
    // save.
    const auto gates = theme.GetGameObject().GetComponents<SerializationGate>();
    ASSERT_EQ(gates.size(), 1u);
    ASSERT_EQ(gates[0]->Components.size(), 1u);
    EXPECT_EQ(gates[0]->Components[0].Get(), &theme);

    // An authored gate is kept rather than doubled.
    engine::GameObject& authored = world_.CreateGameObject("Authored", scene_);
    authored.SetActive(false);
    authored.AddComponent<SerializationGate>().myID = 12;
    authored.AddComponent<LevelTheme>();
    authored.SetActive(true);
    const auto kept = authored.GetComponents<SerializationGate>();
    ASSERT_EQ(kept.size(), 1u);
    // The id 12 identifies the authored gate, so one gate with that id means it was neither
    // replaced nor joined by a second.
    EXPECT_EQ(kept[0]->myID, 12);
}

}  // namespace
