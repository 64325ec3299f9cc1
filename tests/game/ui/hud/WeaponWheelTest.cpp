// The weapon wheel's least form: open by its reveal fraction, a time-scale
// request while open, and the answer the touch controls ask for.

#include "game/ui/hud/WeaponWheel.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/characters/controls/WeaponWheelLink.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/TimeScaleManager.h"

namespace {

// One wheel is driven through its reveal fraction, and three answers have to agree at each step:
// the wheel's own state, the link that other code asks, and the game's time scale. The time scale
// manager is created before any wheel, as it is what puts the wheel's request into effect.
class WeaponWheelTest : public ::testing::Test {
protected:
    WeaponWheelTest() {
        ApplicationManager::CanStartLevel = true;
        world.CreateGameObject("TimeScaleManager").AddComponent<TimeScaleManager>();
    }

    engine::World world;
};

TEST_F(WeaponWheelTest, WithoutAWheelTheWheelCountsAsClosed) {
    EXPECT_EQ(WeaponWheel::Instance(), nullptr);
    // With no wheel in the world the link still gives an answer, and it is false.
    EXPECT_FALSE(WeaponWheelLink::IsOpen.Call());
}

TEST_F(WeaponWheelTest, TheWheelIsOpenAboveATinyRevealAndSlowsTheGameWhileOpen) {
    engine::GameObject& object = world.CreateGameObject("WeaponWheel");
    WeaponWheel& wheel = object.AddComponent<WeaponWheel>();
    wheel.OpenTimeScale = 0.25f;
    ASSERT_EQ(WeaponWheel::Instance(), &wheel);
    struct Step {
        float reveal;
        bool open;
        float timeScale;
    };
    // The steps run on the same wheel, so closing has to take back what opening asked for. At
    // 0.001 it still counts as closed, at 0.002 as open.
    for (const Step step :
         {Step{0.001f, false, 1.0f}, Step{0.002f, true, 0.25f}, Step{1.0f, true, 0.25f},
          Step{0.0f, false, 1.0f}, Step{5.0f, true, 0.25f}}) {
        SCOPED_TRACE(step.reveal);
        wheel.SetReveal(step.reveal);
        EXPECT_EQ(wheel.Active(), step.open);
        EXPECT_EQ(WeaponWheelLink::IsOpen.Call(), step.open);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), step.timeScale);
    }
    EXPECT_FLOAT_EQ(wheel.Reveal(), 1.0f) << "clamped";
    // The wheel is open at this point and its 0.25 in force, so the return to 1.0 can only come
    // from its destruction.
    world.Destroy(&object);
    world.Step(1.0f / 30.0f);
    EXPECT_FALSE(WeaponWheelLink::IsOpen.Call());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f) << "the request went with the wheel";
}

}  // namespace
