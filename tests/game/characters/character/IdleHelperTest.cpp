// The end-of-idle flag on a character's model: raised by the "OnEndIdle"
// message (an animator's clip event among others), and by nothing else.

#include "game/characters/character/IdleHelper.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

namespace Ostrel::Character {
namespace {

using engine::SendMessageOptions;

// The model comes from the world and the helper from the model, so the order of these members must
// stay. Tests read and write the helper's flag directly.
class IdleHelperTest : public ::testing::Test {
protected:
    engine::World world;
    engine::GameObject& model = world.CreateGameObject("Model");
    IdleHelper& helper = model.AddComponent<IdleHelper>();
};

TEST_F(IdleHelperTest, OnlyTheEndOfIdleMessageRaisesTheFlag) {
    struct Case {
        const char* name;
        const char* message;
        engine::MessageArg arg;
        bool idleEnd;
    };
    const Case cases[] = {
        {"the event", "OnEndIdle", {}, true},
        {"the event with an argument", "OnEndIdle", std::any(3), true},
        {"another event", "OnEndMove", {}, false},
        {"names match case-sensitively", "onEndIdle", {}, false},
        {"a prefix is another name", "OnEndIdleSwitch", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag latches, so it is lowered before each row. Without this, the first row's true
        // would carry over and make "another event" look as if it had raised it.
        helper.IdleEnd = false;
        engine::LogCapture log;
        // Names without a receiver are sent on purpose, so the option asks for no complaint about
        // them, and the error count below confirms that none is logged.
        model.SendMessage(c.message, c.arg, SendMessageOptions::DontRequireReceiver);
        EXPECT_EQ(helper.IdleEnd, c.idleEnd);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    }
}

TEST_F(IdleHelperTest, TheFlagStaysRaisedUntilItsReaderClearsIt) {
    model.SendMessage("OnEndIdle");
    world.RunFrames(3);
    EXPECT_TRUE(helper.IdleEnd) << "frames do not clear it";
    // A second message on a raised flag leaves it raised: it is a level and not a toggle or a
    // counter.
    model.SendMessage("OnEndIdle");
    EXPECT_TRUE(helper.IdleEnd);
    helper.IdleEnd = false;
    world.RunFrames(3);
    EXPECT_FALSE(helper.IdleEnd) << "cleared, it waits for the next event";
}

// The animator is advanced by hand, so the clip time is exact. The first half second ends at 0.5,
// short of the event at 0.95; the second runs to 1.0 and passes it. The event therefore has to
// fire when its time is crossed, as no update lands on it.
TEST_F(IdleHelperTest, AnIdleClipsEventRaisesItAtTheClipsEnd) {
    const auto controller = engine::ReadAnimatorController(nlohmann::json::parse(R"({
        "clips": [{"name": "Idle_Look", "length": 1, "loop": true, "events": [
            {"time": 0.95, "functionName": "OnEndIdle"}]}],
        "layers": [{"name": "Base", "defaultState": "Idle",
                    "states": [{"name": "Idle", "clip": "Idle_Look"}]}]})"),
                                                           "Human.controller.json");
    auto& animator = model.AddComponent<engine::Animator>();
    animator.SetController(controller);
    animator.Update(0.5f);
    EXPECT_FALSE(helper.IdleEnd) << "half-way through the clip";
    animator.Update(0.5f);
    EXPECT_TRUE(helper.IdleEnd);
}

}  // namespace
}  // namespace Ostrel::Character
