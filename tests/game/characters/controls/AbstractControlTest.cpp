// The polling of an input source: directions and the interacting state as
// edges, the other checks raised in every frame, and what disabling sends.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/game/characters/controls/ControlsTestSupport.h"

namespace controls_test {
namespace {

using Lines = std::vector<std::string>;
using Setter = std::function<void(ScriptedControl&)>;

// Sets the answers of a scripted source by hand, steps the world one frame at a time and compares
// the lines an ActionLog has gathered. A setter changes fields that keep their value, so an answer
// stays in force until another setter replaces it. The log also grows from frame to frame, and
// tests clear it to look at a later stretch alone. Disabling is checked straight after the call,
// without a frame in between.
class SourcePolling : public ::testing::Test {
protected:
    SourcePolling() {
        (void)world.SetActiveScene(world.CreateScene("Level"));
        source = &world.CreateGameObject("Source").AddComponent<ScriptedControl>();
        log = std::make_unique<ActionLog>(*source);
    }
    // One frame after `set` changed the source's answers.
    void Frame(const Setter& set) {
        set(*source);
        world.Step(1.0f / 30.0f);
    }

    // Members are destroyed in reverse order, so the log goes first, while the source it was built
    // on still exists in the world.
    engine::World world;
    ScriptedControl* source = nullptr;
    std::unique_ptr<ActionLog> log;
};

// The values are captured by copy, so the setter stays valid after this function has returned.
Setter Moving(float x, float y) {
    return [x, y](ScriptedControl& s) { s.direction = {x, y}; };
}
Setter Interacting(bool on) {
    return [on](ScriptedControl& s) { s.interacting = on; };
}
Setter Firing(bool on) {
    return [on](ScriptedControl& s) { s.fire = on; };
}
Setter Hitting(bool on) {
    return [on](ScriptedControl& s) { s.hit = on; };
}
// Changes nothing, so the source repeats its last answers for another frame.
const Setter kSame = [](ScriptedControl&) {};

TEST_F(SourcePolling, DirectionsAndInteractionAreEdgesAndChecksAreLevels) {
    struct Case {
        const char* what;
        std::vector<Setter> frames;
        Lines expected;
    };
    // A held direction is sent in each frame and its release once: (1,0) for two frames gives two
    // lines, then one zero. In the second row 0.000001 is 1e-6, below the 1e-5 limit, so nothing
    // is sent at all.
    const std::vector<Case> cases = {
        {"a released direction sends one zero, then nothing",
         {Moving(1, 0), kSame, Moving(0, 0), kSame, kSame},
         {"Dir(1,0)", "Dir(1,0)", "Dir(0,0)"}},
        {"a direction within 1e-5 of zero counts as zero", {Moving(0.000001f, 0), kSame}, {}},
        {"interacting for three frames gives one start and one end",
         {Interacting(true), kSame, kSame, Interacting(false), kSame},
         {"InteractStart", "InteractEnd"}},
        {"a check true for three frames raises three times",
         {Firing(true), kSame, kSame, Firing(false), kSame},
         {"Fire", "Fire", "Fire"}},
        {"the hit check is level-triggered too",
         {Hitting(true), kSame, Hitting(false)},
         {"Hit", "Hit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Setter& frame : c.frames) {
            Frame(frame);
        }
        EXPECT_EQ(log->Lines(), c.expected);
        // Back to rest, quietly, for the next case.
        Frame([](ScriptedControl& s) {
            s.direction = {0, 0};
            s.interacting = s.fire = s.hit = false;
        });
        // Cleared after the resting frame, because that frame may itself send an end. The quiet
        // frame that follows proves nothing is left over.
        log->Clear();
        Frame(kSame);
        ASSERT_EQ(log->Lines(), Lines{});
    }
}

TEST_F(SourcePolling, OneFrameRaisesInTheFixedOrder) {
    // All answers are set before the frame runs, so the order of the lines comes from the polling
    // and not from these assignments.
    Frame([](ScriptedControl& s) {
        s.direction = {0, 1};
        s.interacting = true;
        s.hit = s.fire = s.battleStart = s.pause = s.weaponToggle = true;
    });
    EXPECT_EQ(log->Lines(), (Lines{"Dir(0,1)", "InteractStart", "WeaponToggle", "GamePause",
                                   "BattleStart", "Fire", "Hit"}));
}

TEST_F(SourcePolling, DisablingSendsTheEndsOnceAndReenablingStartsFromRest) {
    Frame([](ScriptedControl& s) {
        s.direction = {0.5f, 0.5f};
        s.interacting = true;
        s.fire = true;
    });
    log->Clear();
    source->DisableControls();
    // The interaction ends before the direction is zeroed. Fire was held too but gets no line, as
    // it has no end to send.
    EXPECT_EQ(log->Lines(), (Lines{"InteractEnd", "Dir(0,0)"}));
    EXPECT_FALSE(source->WasInteracting);
    EXPECT_FALSE(source->HadInput);

    log->Clear();
    source->DisableControls();
    // The source still answers with a direction, an interaction and fire here, so silence can only
    // come from being disabled.
    Frame(kSame);
    Frame(kSame);
    EXPECT_EQ(log->Lines(), Lines{}) << "disabled: no second end, no polling";

    source->EnableControls();
    Frame(kSame);
    EXPECT_EQ(log->Lines(), (Lines{"Dir(0.5,0.5)", "InteractStart", "Fire"}))
        << "the held state is reported again from the cleared state";
}

TEST_F(SourcePolling, DisablingAtRestSendsNothing) {
    // No frame has reported input or an interaction, so there is nothing to end.
    source->DisableControls();
    EXPECT_EQ(log->Lines(), Lines{});
}

}  // namespace
}  // namespace controls_test
