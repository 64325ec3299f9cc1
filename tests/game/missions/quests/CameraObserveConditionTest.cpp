// The observe condition over surveillance cameras: which cameras' groups
// match, which of them detect the player, a switched-off camera, and the
// condition as a mission file names it.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/LogCapture.h"
#include "game/ai/devices/AICameraController.h"
#include "game/ai/devices/SurveillanceCamera.h"
#include "game/ai/sensors/LightSensor.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/missions/quests/CameraObserveCondition.h"
#include "game/missions/quests/QuestTreeLoader.h"
#include "game/world/environment/TerminalItem.h"
#include "tests/game/ai/AITestSupport.h"

namespace {

using Ostrel::CharacterController;
using Ostrel::AI::Controller::AICameraController;

// Checks CameraObserveCondition against real camera objects whose vision sensors do the detecting,
// not against values set by hand. The fixture's Camera() builds one camera, and the first test
// stands the player before one of three cameras, runs frames so that the sensors update, then asks
// a condition for a group mask. A condition holds when a camera that detects the player shares at
// least one bit with that mask. The cameras must stay far enough apart for one position to concern
// one camera only. The second test reads the same condition from JSON through QuestTreeLoader.
class CameraObserve : public ai_test::AIFixture {
protected:
    // A camera at `at` looking along +z with a 2 m sight; it sees the
    // player when the player stands 1.5 m ahead of it.
    AICameraController& Camera(const char* name, std::int32_t group, const engine::Vector3& at) {
        engine::GameObject& object = Make(name);
        // The object stays off while its parts are added and set, and is switched on last, so the
        // parts wake together with the eye, the sight range and the group already in place.
        object.SetActive(false);
        object.GetTransform().SetPosition(at);
        object.AddComponent<Ostrel::Environment::TerminalItem>();
        object.AddComponent<Ostrel::AI::Controller::SurveillanceCamera>().rotateAngle = 0.0f;
        engine::GameObject& eye = Make("Eye", &object);
        eye.GetTransform().SetLocalPosition({0, 1, 0});
        auto& sight = eye.AddComponent<Ostrel::AI::Sensor::VisionSensor>();
        sight.distance = 2.0f;
        sight.BarrelSpeed = 40.0f;
        auto& camera = object.AddComponent<AICameraController>();
        camera.Group = group;
        object.SetActive(true);
        return camera;
    }
};

TEST_F(CameraObserve, HoldsWhileACameraOfASharedGroupBitDetectsThePlayer) {
    AICameraController& cameraA = Camera("Camera A", 4 | 8, {0, 0, 0});  // Camera and A
    AICameraController& camera = Camera("Camera", 4, {10, 0, 0});
    AICameraController& posted = Camera("Posted", 16, {20, 0, 0});  // B only
    CharacterController& player = MakePlayer({0, 0, -5});
    auto& light = player.GetGameObject().AddComponent<LightSensor>();
    // The light sensor is disabled and its amount written by hand, which gives the player a fixed
    // light value of 1.0 in each case.
    light.SetEnabled(false);
    light.LightAmmount = 1.0f;

    struct Case {
        const char* what;
        const AICameraController* watching;  // the camera the player stands before; null: none
        std::int32_t group;
        bool holds;
    };
    // The mask test is a bitwise AND: 12 & 8 is 8, so Camera A answers for A, while 4 & 8 is 0.
    // Posted matches 16 | 32 through bit 16 alone, and a mask of 0 shares no bit with anything.
    const Case cases[] = {
        {"nobody sees", nullptr, 4, false},
        {"a camera sees", &camera, 4, true},
        {"a camera of A, asked for A", &cameraA, 8, true},
        {"a plain camera, asked for A", &camera, 8, false},
        {"a camera of B only, asked for cameras", &posted, 4, false},
        {"a camera of B, asked for B or C", &posted, 16 | 32, true},
        {"a camera sees, asked for guards", &cameraA, 1, false},
        {"a group of no bits", &cameraA, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The camera at x = 10 puts the player at {10, 0, 1.5}, inside the 2 m sight. With no
        // camera named, the player stands at z = -5, behind all three, since they look along +z.
        const engine::Vector3 at = c.watching != nullptr ? c.watching->GetTransform().Position() +
                                                               engine::Vector3{0, 0, 1.5f}
                                                         : engine::Vector3{5, 0, -5};
        player.GetTransform().SetPosition(at);
        Frames(10);
        // Proves that the camera really sees the player before the condition is asked, so a row
        // expected to fail does so because of its group and not because of a blind camera.
        if (c.watching != nullptr) {
            ASSERT_NE(c.watching->DetectPlayer(), nullptr) << "the camera detects the player";
        }
        CameraObserveCondition condition;
        condition.Group = c.group;
        EXPECT_EQ(condition.Check(), c.holds);
    }

    // Back in front of the plain camera; the condition keeps its default group, which matches that
    // camera's 4.
    player.GetTransform().SetPosition({10, 0, 1.5f});
    Frames(10);
    CameraObserveCondition condition;
    ASSERT_TRUE(condition.Check());
    camera.SetCameraEnabled(false);
    // No frame runs between the switch and this check, so switching off must drop the detection at
    // once. Switching on again needs frames before the sensor has detected anew.
    EXPECT_FALSE(condition.Check()) << "a switched-off camera detects nobody";
    camera.SetCameraEnabled(true);
    Frames(10);
    ASSERT_TRUE(condition.Check());
    world.Destroy(&camera.GetGameObject());
    Frames(1);
    EXPECT_FALSE(condition.Check()) << "a destroyed camera detects nobody";
}

TEST_F(CameraObserve, AMissionFileNamesItWithItsGroup) {
    struct Case {
        const char* json;
        std::int32_t group;
    };
    // Without a "Group" field the condition keeps its default of 4; 12 is 4 | 8, so a combined
    // mask is read as a plain number.
    const Case cases[] = {
        {R"({"type": "CameraObserveCondition"})", 4},
        {R"({"type": "CameraObserveCondition", "Group": 12})", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::LogCapture log;
        Ostrel::Quests::QuestTreeLoader loader("Missions/Level_01");
        auto condition = loader.ReadCondition(nlohmann::json::parse(c.json), "node 'watched'");
        // The cast gives null both for a condition of another type and for none at all, so the one
        // assertion below covers both.
        const auto* observe = dynamic_cast<CameraObserveCondition*>(condition.get());
        ASSERT_NE(observe, nullptr);
        EXPECT_EQ(observe->Group, c.group);
        EXPECT_EQ(loader.Problems(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    }
}

}  // namespace
