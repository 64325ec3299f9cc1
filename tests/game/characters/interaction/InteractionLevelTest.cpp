// The real Level_01: its terminal holds its door shut from the start; the
// player walks up to the terminal, which is selected with its marker shown,
// uses it, and the door opens with the notification on screen. The locker
// and the door are offered the same way.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/services/StandardServices.h"
#include "engine/ui/Text.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"
#include "game/characters/interaction/InteractionController.h"
#include "game/characters/interaction/Terminal.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/notifications/NotificationWidget.h"
#include "game/ui/markers/SelectedMarker.h"
#include "game/world/environment/doors/DoorBase.h"
#include "tests/game/ContentLevelFixture.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Vector3;
using Ostrel::CharacterController;
using Ostrel::Character::Interaction::Terminal;
using Ostrel::Environment::Doors::DoorBase;

// The step of the simulation, 30 to the second; the frame counts below are to be read with it.
constexpr float kFrame = 1.0f / 30.0f;

// Plays the real level with its own content: SetUp loads it and finds the player, WalkTo steers
// him through it, and Selected reads what his controller offers. The pointers belong to the world
// and are valid only while the level is loaded.
class InteractionLevel : public test_support::ContentLevelFixture {
protected:
    InteractionLevel() { scenes = &engine::SceneManager::Of(world); }
    void SetUp() override {
        (void)engine::Localization::SetLanguage("en");
        ASSERT_TRUE(scenes->LoadBuildList(STEALTH_CONTENT_DIR));
        ASSERT_NE(scenes->LoadScene("Level_01"), nullptr);
        // One step after loading, so that the level is running and the local player can be asked
        // for. A failed assertion in SetUp keeps the test body from running, so the tests use
        // `player` without checking it again.
        world.Step(kFrame);
        player = CharacterController::LocalPlayer();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->GetInteractionController(), nullptr) << "the template carries one";
    }

    // Steers the player towards `target` until it stands within `reach`
    // metres of it (on the ground plane); false after 10 s.
    bool WalkTo(const Vector3& target, float reach) {
        // 300 steps of 1/30 s are the 10 s allowed.
        for (int i = 0; i < 300; ++i) {
            Vector3 to = target - player->GetTransform().Position();
            // Height is left out, or a target above the floor might never come within reach.
            to.y = 0;
            if (to.Magnitude() <= reach) {
                // The player is stopped and given half a second (15 frames) to come to rest, so
                // that the selection is read from where he really stands.
                player->GetMovementController()->StopMoving();
                world.RunFrames(15, kFrame);
                return true;
            }
            // The direction is taken anew in each step, so the player is steered back if something
            // along the way pushes him aside.
            player->MoveToDirection({to.x, to.z}, false);
            world.Step(kFrame);
        }
        // The place where he got stuck goes into the message. This failure does not stop the test
        // by itself; the caller's ASSERT_TRUE on the result does.
        const Vector3 at = player->GetTransform().Position();
        ADD_FAILURE() << "stopped at " << at.x << ", " << at.z << " for " << target.x << ", "
                      << target.z;
        return false;
    }
    [[nodiscard]] std::string Selected() const {
        // The same cast across from interactable to component as in the controller's own tests; no
        // selection gives "".
        const auto* selected = dynamic_cast<const engine::Component*>(
            player->GetInteractionController()->SelectedObject());
        return selected != nullptr ? selected->GetGameObject().Name() : "";
    }

    // As a member it is in place before SetUp sets the language, so the texts compared below come
    // from the level's own tables.
    const test_support::ScopedLocalizationFolder tables_{STEALTH_CONTENT_DIR};
    engine::SceneManager* scenes = nullptr;
    CharacterController* player = nullptr;
};

TEST_F(InteractionLevel, TheTerminalOpensItsDoorWithTheNoticeOnScreen) {
    engine::GameObject* terminalObject = world.Find("Terminal");
    engine::GameObject* doorObject = world.Find("Door");
    ASSERT_NE(terminalObject, nullptr);
    ASSERT_NE(doorObject, nullptr);
    auto* terminal = terminalObject->GetComponent<Terminal>();
    auto* door = doorObject->GetComponent<DoorBase>();
    ASSERT_NE(terminal, nullptr);
    ASSERT_NE(door, nullptr);
    // The state at the start is pinned down first, so that the changes after the action can be put
    // down to the terminal.
    EXPECT_TRUE(terminal->On);
    EXPECT_FALSE(door->Open);
    EXPECT_TRUE(door->TerminalLock) << "held shut by its terminal from the start";
    // A shut door also cuts its place out of the navigation mesh, so paths do not lead through it.
    EXPECT_TRUE(doorObject->GetComponent<engine::NavMeshObstacle>()->Carving());

    ASSERT_TRUE(WalkTo(terminalObject->GetTransform().Position(), 0.9f));
    ASSERT_EQ(Selected(), "Terminal");
    const auto* marker = terminalObject->GetComponent<SelectedMarker>();
    ASSERT_NE(marker, nullptr);
    // Being selected and being visible are checked apart: the marker's flag first, then that it
    // has a disc and that the main camera draws it.
    EXPECT_TRUE(marker->IsSelected());
    ASSERT_NE(marker->Disc(), nullptr);
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const auto* disc = marker->Disc()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(camera->Draws(*disc)) << "the level's camera draws the disc in the window";
    // The holographic lines are for the see-through view's camera alone.
    ASSERT_NE(terminal->TerminalLines(), nullptr);
    std::vector<engine::LineRenderer*> lines;
    terminal->TerminalLines()->GetComponentsInChildren(lines);
    // The count is asserted before the loop, which would otherwise pass without checking anything
    // if no lines were found.
    ASSERT_EQ(lines.size(), 3u) << "one line to each of its devices: the door, camera and laser";
    for (const engine::LineRenderer* line : lines) {
        EXPECT_FALSE(camera->Draws(*line));
    }
    EXPECT_EQ(marker->Colour(), terminal->InteractionColor);

    // Pressed and released without a frame in between: one short press is enough to use the
    // terminal.
    player->InteractStart();
    player->InteractEnd();
    // The effects are read two frames later, when the door, the marker and the notice have had
    // time to follow.
    world.RunFrames(2, kFrame);
    EXPECT_FALSE(terminal->On);
    EXPECT_TRUE(door->Open);
    EXPECT_FALSE(door->TerminalLock);
    EXPECT_FALSE(marker->IsSelected()) << "a used terminal is no longer offered";
    NotificationWidget* widget = NotificationWidget::Instance();
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->message.Get(), nullptr);
    // The notice takes its verb and noun from the first device (the door) and
    // counts all three.
    EXPECT_EQ(widget->message->GetText(), "Opened<color=#33D8FFFF> 3 doors </color>");
}

TEST_F(InteractionLevel, TheLockerIsOfferedInFrontAndTheActionHidesThePlayer) {
    engine::GameObject* locker = world.Find("Locker");
    ASSERT_NE(locker, nullptr);
    const engine::Transform* enter = locker->GetTransform().Find("Enter");
    ASSERT_NE(enter, nullptr);
    // Round the locker's south-east corner to the side it opens on.
    ASSERT_TRUE(WalkTo({6.3f, 0, -7.3f}, 0.25f));
    ASSERT_TRUE(WalkTo(enter->Position(), 0.25f));
    // Face the locker.
    player->SetLookLocation(locker->GetTransform().Position());
    // Turning takes time, so 20 frames (about 0.7 s) pass before the selection is read.
    world.RunFrames(20, kFrame);
    ASSERT_EQ(Selected(), "Locker");
    player->InteractStart();
    // The same action leads in and out again, and two frames after each press let the change take
    // effect.
    world.RunFrames(2, kFrame);
    EXPECT_NE(player->Container(), nullptr);
    EXPECT_EQ(Selected(), "Locker") << "hidden, the only way is out";
    player->InteractStart();
    world.RunFrames(2, kFrame);
    EXPECT_EQ(player->Container(), nullptr);
}

// The real level through a checkpoint: a used terminal comes back used, its
// door open and its lines dim, with no second notice.
struct Level01 {
    // Builds a running level without gtest assertions: on a failure `loaded` stays false or a
    // pointer stays null, and the test checks that. The && keeps the scene from being loaded when
    // the build list could not be.
    Level01() {
        engine::InstallStandardServices(world);
        auto& scenes = engine::SceneManager::Of(world);
        loaded =
            scenes.LoadBuildList(STEALTH_CONTENT_DIR) && scenes.LoadScene("Level_01") != nullptr;
        // The step brings the level to life before its objects are looked up.
        world.Step(kFrame);
        if (engine::GameObject* object = world.Find("Terminal")) {
            terminal = object->GetComponent<Terminal>();
        }
        if (engine::GameObject* object = world.Find("Door")) {
            door = object->GetComponent<DoorBase>();
        }
    }
    engine::World world;
    bool loaded = false;
    Terminal* terminal = nullptr;
    DoorBase* door = nullptr;
};

// The application and save managers hold static state, so they are reset before and after each
// test; otherwise one test's progress would reach the next.
class InteractionCheckpoint : public ::testing::Test {
protected:
    InteractionCheckpoint() {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
    }
    ~InteractionCheckpoint() override {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
    }
    const test_support::ScopedResourcesRoot resources_{std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                       "resources"};
    // The order matters: members are built from top to bottom and destroyed in reverse. The folder
    // exists before its path is used, and is removed only after the data path has been put back.
    test_support::TempFolder data_;
    const test_support::ScopedPersistentDataPath dataPath_{data_.Path().string()};
};

TEST_F(InteractionCheckpoint, AUsedTerminalComesBackUsedWithItsDoorOpen) {
    // Declared outside the block because it is all that outlives the first level.
    std::vector<std::byte> saved;
    {
        // This level is gone at the end of the block, before the second one is built, so the
        // second can learn of the used terminal only from the saved bytes.
        Level01 level;
        ASSERT_TRUE(level.loaded);
        ASSERT_NE(level.terminal, nullptr);
        // Used directly and without a user: the walk to it is covered by the level test above.
        level.terminal->InteractStart(nullptr);
        ASSERT_TRUE(level.door->Open);
        engine::BinaryWriter writer;
        ASSERT_TRUE(Ostrel::GameSave::SaveManager::SerializeScene(writer).Ok());
        saved = writer.TakeBytes();
    }
    Level01 reopened;
    ASSERT_TRUE(reopened.loaded);
    // Without this check, a level that simply started with its terminal off would pass the test as
    // well.
    ASSERT_TRUE(reopened.terminal->On) << "a fresh level starts with it on";
    ASSERT_FALSE(reopened.door->Open);
    static int notices = 0;
    // A static is initialised only once per process, so the counter is set back by hand for a
    // repeated run.
    notices = 0;
    // Subscribed before the save is read, so that a notice sent during the restore would be
    // counted.
    const decltype(MissionsLink::AddNotification)::Scoped feed(
        MissionsLink::AddNotification,
        [](MissionsLink::NotificationType, const std::string&, float) { ++notices; });
    engine::BinaryReader reader(saved, "save_1.data");
    ASSERT_TRUE(Ostrel::GameSave::SaveManager::DeserializeScene(reader).Ok());
    EXPECT_FALSE(reopened.terminal->On);
    // The restored terminal is not offered again, so it cannot be used a second time.
    EXPECT_FALSE(reopened.terminal->GetAvailability());
    EXPECT_TRUE(reopened.door->Open);
    EXPECT_FALSE(reopened.door->TerminalLock);
    // The door is opened by restoring its state, which must not be announced as if the player had
    // just done it.
    EXPECT_EQ(notices, 0);
    std::vector<engine::LineRenderer*> lines;
    reopened.terminal->TerminalLines()->GetComponentsInChildren(lines);
    ASSERT_EQ(lines.size(), 3u);
    for (const engine::LineRenderer* line : lines) {
        // Each line has to show the colour the terminal gives for its off state, so the look is
        // restored along with the flag.
        EXPECT_EQ(line->SharedMaterial()->GetColor("_HoloColor"),
                  reopened.terminal->LineColor(false));
    }
}

}  // namespace
