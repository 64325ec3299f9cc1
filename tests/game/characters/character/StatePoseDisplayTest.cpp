// The pose display shows the animator's state on a character's model: a
// table of the states a player must tell apart and the pose each gives.

#include "game/characters/character/StatePoseDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/render/Material.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

using Ostrel::Character::StatePoseDisplay;
using Pose = StatePoseDisplay::Pose;

// Puts an AnimationController into a state, lets time run, and reads the outcome from the
// display's pose, the model's tilt and height, and the body's colour. The display itself is only
// read: the state has to reach it through the frames that run in between. Each row gets a fresh
// character, so no state carries over from the row before. The last test covers an object that has
// no model to pose.
class PoseDisplay : public CharacterFixture {};

TEST_F(PoseDisplay, EachStateAPlayerMustSeeHasItsPose) {
    struct Case {
        const char* what;
        std::function<void(AnimationController&)> act;
        float seconds;
        Pose pose;
        bool flat;     // the model lies along the floor
        float height;  // the model's local height
        bool tinted;   // the body shows the aiming colour
    };
    // Aiming keeps the Standing pose and shows in the colour alone. Falling and lying differ in
    // the second argument of SetStunnned. Carried is stunned as well, and only the height, 1.4
    // against 0.3, sets its model apart from a lying one.
    const std::vector<Case> cases = {
        {"standing", [](AnimationController&) {}, 0.5f, Pose::Standing, false, 0, false},
        {"moving", [](AnimationController& a) { a.Animator()->SetFloat("Speed", 0.5f); }, 0.5f,
         Pose::Moving, false, 0, false},
        {"aiming", [](AnimationController& a) { a.StartBattleMode(true); }, 0.5f, Pose::Standing,
         false, 0, true},
        {"falling", [](AnimationController& a) { a.SetStunnned(true, false); }, 0.25f,
         Pose::Falling, false, 0, false},
        {"lying", [](AnimationController& a) { a.SetStunnned(true, true); }, 1.0f, Pose::Lying,
         true, 0.3f, false},
        {"carried",
         [](AnimationController& a) {
             a.SetStunnned(true, true);
             a.SetCaried(true);
         },
         1.5f, Pose::Carried, true, 1.4f, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterController& guard = MakeCharacter({.name = "Shown" + std::to_string(index++)});
        auto& display = guard.GetGameObject().AddComponent<StatePoseDisplay>();
        engine::Transform& model = *guard.GetTransform().Find("Model");
        engine::Renderer& body =
            *model.Find("Body")->GetGameObject().GetComponent<engine::SkinnedMeshRenderer>();
        // The display gets one frame before the state changes, so the change happens under a
        // running display.
        Frames(1);
        c.act(*guard.GetAnimationController());
        Seconds(c.seconds);
        EXPECT_EQ(display.CurrentPose(), c.pose);
        // The y of the up vector is the cosine of the tilt: 1 is upright and 0 is flat. The limit
        // of 0.5 below allows a lean of up to 60 degrees, and 0.999 asks for at least about 2.6.
        const engine::Vector3 up = model.Up();
        if (c.flat) {
            EXPECT_NEAR(up.y, 0.0f, 0.05f);
        } else {
            EXPECT_GT(up.y, 0.5f);
        }
        if (c.pose == Pose::Moving) {
            EXPECT_LT(up.y, 0.999f) << "leans into the move";
        }
        EXPECT_NEAR(model.LocalPosition().y, c.height, 0.05f);
        const engine::Color color = body.GetMaterial()->MainColor();
        // Comparing with the expected flag checks both directions: the colour must be there when
        // aiming and absent otherwise. Alpha is not compared.
        EXPECT_EQ(color.r == StatePoseDisplay::AimColor.r &&
                      color.g == StatePoseDisplay::AimColor.g &&
                      color.b == StatePoseDisplay::AimColor.b,
                  c.tinted);
    }
}

TEST_F(PoseDisplay, ACharacterWithoutAModelIsAWarningAndLeftAlone) {
    engine::LogCapture log;
    engine::GameObject& bare = Make("Bare");
    auto& display = bare.AddComponent<StatePoseDisplay>();
    // The second frame shows that the display also gets through a later update with nothing to
    // pose.
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Bare"));
    EXPECT_EQ(display.CurrentPose(), Pose::Standing);
}

}  // namespace
}  // namespace character_test
