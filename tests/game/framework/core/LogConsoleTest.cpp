/*
 * Exercises the components that show log lines on screen, and the channel filter in front of the
 * log, by logging through the public calls and reading the results back. The fixture supplies a
 * world and a log capture. A typical test adds a listener beside a Text, runs a frame so that the
 * listener begins, logs something, and compares the Text, the stored messages or the captured
 * entries with what it expects. Time moves only when a test runs frames, so fades can be checked
 * at exact moments. The channel filter is static state, and the test that fills it empties it
 * again.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/framework/core/DebugGameObject.h"
#include "game/framework/core/DebugLog.h"
#include "game/framework/core/LastLogConsole.h"
#include "game/framework/core/LastLogMessage.h"
#include "game/framework/core/LogMessage.h"
#include "tests/support/ScopedSetting.h"

namespace {

using engine::Color;
using engine::Debug;
using engine::LogCapture;
using engine::LogLevel;

class LogConsole : public ::testing::Test {
protected:
    // The Text goes on before T, so T finds it whether it looks during its creation or when it
    // begins.
    template <class T>
    T& MakeWithText(const std::string& name) {
        engine::GameObject& object = world.CreateGameObject(name);
        object.AddComponent<engine::Text>();
        return object.AddComponent<T>();
    }
    // Reads the Text on the component's own object. The object must have one, because the pointer
    // is used unchecked.
    static std::string TextOf(const engine::Component& component) {
        return component.GetComponent<engine::Text>()->GetText();
    }

    // Declared before the world and so destroyed after it: lines logged while the world is torn
    // down are still captured.
    const LogCapture quiet;  // keeps the lines off the test's console
    engine::World world;
};

TEST_F(LogConsole, ConsoleShowsEveryLineSinceItBeganEachAfterALineBreak) {
    LastLogConsole& console = MakeWithText<LastLogConsole>("Console");
    // No frame has run yet, so the console has not begun and this line must stay out of its text.
    Debug::Log("before it began");
    world.RunFrames(1);
    EXPECT_EQ(TextOf(console), "");
    Debug::Log("a");
    Debug::LogWarning("b");
    // The console gets a frame before its text is read, both here and after Clear.
    world.RunFrames(1);
    // The break comes before the line, not after it, so "a" and "b" give a text that opens with an
    // empty line.
    EXPECT_EQ(TextOf(console), "\na\nb");
    console.Clear();
    world.RunFrames(1);
    EXPECT_EQ(TextOf(console), "");
}

TEST_F(LogConsole, ConsoleKeepsOnlyTheNewestLines) {
    LastLogConsole& console = MakeWithText<LastLogConsole>("Console");
    world.RunFrames(1);
    const std::size_t extra = 5;
    for (std::size_t i = 0; i < LastLogConsole::kMaxMessages + extra; ++i) {
        Debug::Log("line " + std::to_string(i));
    }
    // The size is asserted first because front() and back() need a list that is not empty. No
    // frame runs in between: messages are stored as they are logged.
    ASSERT_EQ(console.Messages().size(), LastLogConsole::kMaxMessages);
    EXPECT_EQ(console.Messages().front(), "line " + std::to_string(extra));
    EXPECT_EQ(console.Messages().back(),
              "line " + std::to_string(LastLogConsole::kMaxMessages + extra - 1));
}

TEST_F(LogConsole, DestroyedListenersLeaveTheLog) {
    // Under the address sanitizer a listener left registered would be a
    // use after free at the next line logged.
    LastLogConsole& console = MakeWithText<LastLogConsole>("Console");
    LastLogMessage& message = MakeWithText<LastLogMessage>("Message");
    world.RunFrames(1);
    // One listener goes by the deferred call and the other by the immediate one, so both ways of
    // removal are covered. The frame afterwards lets the deferred one take effect.
    world.Destroy(&console.GetGameObject());
    world.DestroyImmediate(&message.GetGameObject());
    world.RunFrames(1);
    Debug::Log("after both went");

    // One that never began: removed with the component all the same.
    engine::GameObject& idle = world.CreateGameObject("Idle");
    // Switched off before the component is added, so the component is never active and never
    // begins.
    idle.SetActive(false);
    idle.AddComponent<LastLogConsole>();
    world.DestroyImmediate(&idle);
    Debug::Log("after the idle one went");
    EXPECT_TRUE(quiet.Contains(LogLevel::Info, "after the idle one went"));
}

TEST_F(LogConsole, LastMessageTakesTheColourOfItsKind) {
    LastLogMessage& message = MakeWithText<LastLogMessage>("Message");
    world.RunFrames(1);
    // The lambdas capture nothing, so they convert to plain function pointers and the table can
    // hold them.
    struct Case {
        void (*log)();
        const char* shown;
        Color colour;
    };
    // White follows yellow on purpose: an ordinary line has to set its colour again and may not
    // keep that of the warning before it.
    const Case cases[] = {
        {[] { Debug::LogWarning("careful"); }, "careful", Color::Yellow()},
        {[] { Debug::Log("fine"); }, "fine", Color::White()},
        {[] { Debug::LogError("broken"); }, "broken", Color::Red()},
        {[] { Debug::LogException(std::runtime_error("boom")); }, "Exception: boom", Color::Red()},
    };
    const auto* text = message.GetComponent<engine::Text>();
    // No frame runs between logging and checking, so the message must update its text and colour
    // during the log call itself.
    for (const Case& c : cases) {
        c.log();
        EXPECT_EQ(text->GetText(), c.shown);
        EXPECT_EQ(text->GetColor(), c.colour) << c.shown;
    }
}

TEST_F(LogConsole, ListenersWithoutATextWarnAndKeepGoing) {
    engine::GameObject& object = world.CreateGameObject("Bare");
    LastLogConsole& console = object.AddComponent<LastLogConsole>();
    object.AddComponent<LastLogMessage>();
    // Opened after both components were added, so the warnings found below were logged during the
    // frame in which the listeners begin.
    const LogCapture log;
    world.RunFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "LastLogConsole on Bare"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "LastLogMessage on Bare"));
    Debug::Log("kept");
    world.RunFrames(1);
    // The console still stores lines without a Text to show them in.
    EXPECT_EQ(console.Messages().back(), "kept");
}

TEST_F(LogConsole, MessageFadesAlongItsCurveInScaledTimeAndThenGoes) {
    engine::GameObject& object = world.CreateGameObject("Line");
    object.AddComponent<engine::Text>().SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    LogMessage& line = object.AddComponent<LogMessage>();
    // Watches the object without keeping it alive. Once the object is gone, line and text refer to
    // destroyed components, so the last check reads nothing but this.
    const engine::Ref<engine::GameObject> alive(object);
    const auto& text = *object.GetComponent<engine::Text>();
    line.DisplayMessage("saved");
    EXPECT_EQ(text.GetText(), "saved");
    EXPECT_EQ(line.AnimDuration, 1.0f);
    EXPECT_EQ(text.GetColor().a, 1.0f) << "fully opaque when created";

    world.GetClock().SetTimeScale(0);
    // Three frames of 0.25 s would take the alpha to 0.25 if the fade ran on unscaled time.
    world.RunFrames(3, 0.25f);
    EXPECT_EQ(text.GetColor().a, 1.0f) << "no fading while the time scale is 0";

    world.GetClock().SetTimeScale(1);
    // Two frames of 0.25 s are half of the one-second curve, so the alpha is 0.5. Multiples of
    // 0.25 are exact in floating point, so the end falls exactly on the fourth scaled frame: alive
    // at 0.75 s, gone at 1 s.
    world.RunFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(text.GetColor().a, 0.5f);
    EXPECT_EQ(text.GetColor().g, 0.4f) << "only the alpha changes";
    world.RunFrames(1, 0.25f);
    EXPECT_TRUE(alive.IsAlive());
    world.RunFrames(1, 0.25f);
    EXPECT_FALSE(alive.IsAlive()) << "gone once a second has passed";
}

TEST_F(LogConsole, MessageLastsAsLongAsItsCurve) {
    engine::GameObject& object = world.CreateGameObject("Line");
    // Inactive while it is assembled, so the curve is replaced before the message starts to use
    // it.
    object.SetActive(false);
    object.AddComponent<engine::Text>();
    LogMessage& line = object.AddComponent<LogMessage>();
    // Falls from 1 at time 0 to 0 at time 2. The duration follows the curve's end, 2 s, and after
    // four frames of 0.25 s the alpha is halfway, 0.5.
    line.AC = engine::AnimationCurve::Linear(0, 1, 2, 0);
    object.SetActive(true);
    const engine::Ref<engine::GameObject> alive(object);
    EXPECT_EQ(line.AnimDuration, 2.0f);
    world.RunFrames(4, 0.25f);
    EXPECT_TRUE(alive.IsAlive());
    EXPECT_FLOAT_EQ(object.GetComponent<engine::Text>()->GetColor().a, 0.5f);
    world.RunFrames(4, 0.25f);
    EXPECT_FALSE(alive.IsAlive());
}

TEST_F(LogConsole, ChannelsLogOnlyOnceListedInTheFilter) {
    // The filter is shared by the whole program, so the test first makes sure that no channel is
    // listed.
    ASSERT_TRUE(DebugLog::Filter.empty());
    const LogCapture log;
    DebugLog::Log("guard thinks", DebugLog::LogAI);
    EXPECT_TRUE(log.Entries().empty());
    // One channel is listed. Of the three calls below, the first passes, the second is on another
    // channel, and the third differs in case, which is enough to keep it out.
    DebugLog::Filter.emplace_back("AILog");
    DebugLog::Log("guard thinks", "AILog");
    DebugLog::Log("slot written", DebugLog::LogSave);
    DebugLog::Log("guard thinks quietly", "ailog");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].message, "guard thinks");
    // Left in place, the entry would let this channel through in later tests too.
    DebugLog::Filter.clear();
}

TEST_F(LogConsole, DebugObjectsStayOnlyInDevelopmentBuilds) {
    for (const bool development : {true, false}) {
        // Set before the component is added, because the object's fate is decided during
        // AddComponent: no frame runs before the check.
        const test_support::ScopedDevelopmentBuild build(development);
        engine::GameObject& object = world.CreateGameObject("Overlay");
        object.AddComponent<DebugGameObject>();
        EXPECT_EQ(object.ActiveSelf(), development) << "development build: " << development;
    }
}

}  // namespace
