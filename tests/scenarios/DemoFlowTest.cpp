// The demo flow, run by the real host: a first launch into level 1 through
// the loading screen, a second launch into the main menu, a scripted win and
// a scripted loss back to the main menu, and the pause key.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/scenarios/HostRun.h"

namespace scenario {
namespace {

using Strings = std::vector<std::string>;

// The mixer's moves read the same whether the mixer was loaded or not: the
// content's mixer is optional, and a missing one only skips the moves.
std::string MixerMove(const std::string& step) {
    for (const char* snapshot : {"Silence", "Station"}) {
        if (step == std::string("no mixer loaded: no move to ") + snapshot ||
            step.starts_with(std::string("mixer moves to ") + snapshot + " over")) {
            return std::string("mixer to ") + snapshot;
        }
    }
    return step;
}

// The step names of a run, with the flags packed as
// "CanStartLevel FinishLoadScene IsLoading timeScale".
Strings Sequence(const HostRun& run) {
    Strings out;
    for (const SceneStep& s : run.Steps()) {
        out.push_back(MixerMove(s.step) + " | " + (s.canStartLevel ? "1" : "0") +
                      (s.finishLoadScene ? "1" : "0") + (s.isLoading ? "1" : "0") + " " +
                      (s.timeScale == 0   ? "0"
                       : s.timeScale == 1 ? "1"
                                          : "?"));
    }
    return out;
}

const SceneStep* StepOf(const std::vector<SceneStep>& steps, const std::string& name) {
    for (const SceneStep& step : steps) {
        if (step.step == name) {
            return &step;
        }
    }
    return nullptr;
}

// The change from the boot scene into level 1, as the first launch makes it.
const Strings kIntoLevel = {
    "begin level_01 (through Loading: true; continuing: false) | 100 1",
    "selection cleared, level held, time scale 0 | 000 0",
    "mixer to Silence | 000 0",
    "sound players cleaned up | 000 0",
    "Loading added and made active | 000 0",
    "1 s of silence passed | 000 0",
    "Boot unloaded | 000 0",
    "unused assets released | 000 0",
    "mixer to Station | 000 0",
    "level statistics cleared, audio sources stopped | 000 0",
    "loading level_01 behind the loading screen | 001 0",
    "level_01 loaded and made active | 001 0",
    "FinishLoadScene set | 011 0",
    "the start button was pressed | 110 0",
    "the level may run | 110 0",
    "Loading unloaded | 110 0",
    "time scale 1 | 110 1",
    "done: level_01 | 110 1",
};

// From a level to the main menu: the level stays, frozen, for the second of
// silence; the menu is loaded as the only scene and stays held.
const Strings kIntoMainMenu = {
    "selection cleared, level held, time scale 0 | 000 0",
    "mixer to Silence | 000 0",
    "sound players cleaned up | 000 0",
    "1 s of silence passed | 000 0",
    "mixer to Station | 000 0",
    "level statistics cleared, audio sources stopped | 000 0",
    "MainMenu loaded as the only scene | 000 0",
    "time scale 1 | 000 1",
    "done: MainMenu | 000 1",
};

// A change to the main menu that begins with the flags `flags`.
Strings IntoMainMenuFrom(const std::string& flags) {
    Strings steps = {"begin MainMenu (through Loading: false; continuing: false) | " + flags};
    steps.insert(steps.end(), kIntoMainMenu.begin(), kIntoMainMenu.end());
    return steps;
}

Strings Slice(const Strings& all, std::size_t from, std::size_t count) {
    if (from > all.size()) {
        return {};
    }
    return Strings(all.begin() + static_cast<std::ptrdiff_t>(from),
                   all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), from + count)));
}

TEST(DemoFlow, AFirstLaunchGoesIntoLevelOneThroughTheLoadingScreen) {
    DataFolder data;
    const HostRun run(data, {"--frames", "150", "--press-start"});
    ASSERT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(run.Printed("debug: Boot: first launch, level 1 opens"));
    EXPECT_EQ(Sequence(run), kIntoLevel);
    const auto steps = run.Steps();
    ASSERT_NE(StepOf(steps, "no mixer loaded: no move to Silence"), nullptr)
        << "no mixer is loaded before the first level or menu starts";
    const SceneStep* silent = StepOf(steps, "1 s of silence passed");
    ASSERT_NE(silent, nullptr);
    const double silence = silent->time - steps.front().time;
    EXPECT_GE(silence, 0.999);
    EXPECT_LT(silence, 1.1);
    EXPECT_NE(data.Read("prefs.json").find("\"FirstLaunch\""), std::string::npos);
    EXPECT_TRUE(run.Printed("stealth: ran 150 frames headless; scenes loaded: Level_01"));
    EXPECT_TRUE(run.Printed("What happened:"));
}

TEST(DemoFlow, WithoutItsStartButtonTheLevelWaitsBehindTheLoadingScreen) {
    DataFolder data;
    const HostRun run(data, {"--frames", "150"});
    ASSERT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(Sequence(run), Slice(kIntoLevel, 0, 13));
    EXPECT_TRUE(run.Printed("stealth: ran 150 frames headless; scenes loaded: Loading, Level_01"));
}

TEST(DemoFlow, ASecondLaunchGoesToTheMainMenu) {
    DataFolder data;
    ASSERT_EQ(HostRun(data, {"--frames", "30"}).ExitCode(), 0);
    const HostRun run(data, {"--frames", "90"});
    ASSERT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(run.Printed("debug: Boot: the main menu opens"));
    EXPECT_EQ(Sequence(run), IntoMainMenuFrom("100 1"));
    EXPECT_TRUE(run.Printed("stealth: ran 90 frames headless; scenes loaded: MainMenu"));
}

TEST(DemoFlow, AScriptedWinRecordsTheLevelAndReturnsToTheMainMenu) {
    DataFolder data;
    const HostRun run(data, {"--frames", "300", "--press-start", "--dev-end", "win@1"});
    ASSERT_EQ(run.ExitCode(), 0);
    const Strings sequence = Sequence(run);
    EXPECT_EQ(Slice(sequence, 0, kIntoLevel.size()), kIntoLevel);
    // Level 1 is the campaign's last: no win panel, straight to the menu.
    const Strings back = IntoMainMenuFrom("110 1");
    EXPECT_EQ(Slice(sequence, kIntoLevel.size(), back.size() + 1), back);
    const int complete = run.Find("debug: Mission: complete");
    const int win = run.Find("You Win!", complete);
    ASSERT_GE(complete, 0);
    ASSERT_GT(win, complete);
    EXPECT_FALSE(run.Printed("Show Win"));
    EXPECT_FALSE(run.Printed("You Lost!"));
    EXPECT_NE(data.Read("analytics.log").find("LevelComplete"), std::string::npos);
    EXPECT_FALSE(data.Read("progress.data").empty());
    EXPECT_TRUE(run.Printed("stealth: ran 300 frames headless; scenes loaded: MainMenu"));
}

TEST(DemoFlow, AScriptedLossShowsTheLosePanelAndItsMenuButtonLeaves) {
    DataFolder data;
    const HostRun run(data,
                      {"--frames", "330", "--press-start", "--press-menu", "--dev-end", "lose@1"});
    ASSERT_EQ(run.ExitCode(), 0);
    const int failed = run.Find("debug: Mission: failed");
    const int lost = run.Find("You Lost!", failed);
    const int panel = run.Find("debug: Panels: LosePanel shown (the lose panel)", lost);
    const int pressed = run.Find("debug: Host: presses the end panel's menu button", panel);
    const int exit = run.Find("debug: Level driver: exit to the main menu", pressed);
    ASSERT_GE(failed, 0);
    EXPECT_GT(lost, failed);
    EXPECT_GT(panel, lost);
    EXPECT_GT(pressed, panel);
    EXPECT_GT(exit, pressed);
    EXPECT_FALSE(run.Printed("You Win!"));
    const Strings sequence = Sequence(run);
    EXPECT_EQ(Slice(sequence, 0, kIntoLevel.size()), kIntoLevel);
    // The menu button drops the lose panel's hold on the time scale, then the
    // change holds it at 0 again.
    const Strings back = IntoMainMenuFrom("110 1");
    EXPECT_EQ(Slice(sequence, kIntoLevel.size(), back.size() + 1), back);
    EXPECT_TRUE(run.Printed("stealth: ran 330 frames headless; scenes loaded: MainMenu"));
}

// A level ends once: the lose panel asked for while the brief panel fades in
// comes once the player resumes, and its menu button still leaves.
TEST(DemoFlow, TheLosePanelAskedForDuringAFadeStillComes) {
    DataFolder data;
    {
        // The first press falls just before the lose panel is asked for, so
        // that the request comes while the brief panel fades in.
        std::ofstream script(data.Path() / "pause.json");
        script << R"({"format": "stealth-input", "version": 1, "events": [
            {"frame": 172, "type": "key", "key": "escape", "down": true},
            {"frame": 173, "type": "key", "key": "escape", "down": false},
            {"frame": 230, "type": "key", "key": "escape", "down": true},
            {"frame": 231, "type": "key", "key": "escape", "down": false}]})";
    }
    const HostRun run(data, {"--frames", "400", "--press-start", "--press-menu", "--dev-end",
                             "lose@1", "--input", (data.Path() / "pause.json").string()});
    ASSERT_EQ(run.ExitCode(), 0);
    const int brief = run.Find("debug: Level driver: brief (pause)");
    const int asked = run.Find("Show Lose", brief);
    const int briefShown = run.Find("debug: Panels: BriefPanel shown", asked);
    const int resume = run.Find("debug: Level driver: resume", briefShown);
    const int lose = run.Find("debug: Panels: LosePanel shown (the lose panel)", resume);
    const int exit = run.Find("debug: Level driver: exit to the main menu", lose);
    ASSERT_GE(brief, 0);
    ASSERT_GT(asked, brief);
    ASSERT_GT(briefShown, asked) << "the lose panel was asked for during the brief panel's fade";
    ASSERT_GT(resume, briefShown);
    EXPECT_GT(lose, resume);
    EXPECT_GT(exit, lose);
    EXPECT_TRUE(run.Printed("stealth: ran 400 frames headless; scenes loaded: MainMenu"));
}

// The run's account tells of a panel once it shows, not when it is asked
// for: the lose panel waits behind the brief panel, which is never left.
TEST(DemoFlow, TheAccountTellsOfTheLosePanelOnlyOnceItShows) {
    DataFolder data;
    {
        std::ofstream script(data.Path() / "pause.json");
        script << R"({"format": "stealth-input", "version": 1, "events": [
            {"frame": 172, "type": "key", "key": "escape", "down": true},
            {"frame": 173, "type": "key", "key": "escape", "down": false}]})";
    }
    const HostRun run(data, {"--frames", "400", "--press-start", "--dev-end", "lose@1", "--input",
                             (data.Path() / "pause.json").string()});
    ASSERT_EQ(run.ExitCode(), 0);
    ASSERT_TRUE(run.Printed("Show Lose"));
    ASSERT_FALSE(run.Printed("debug: Panels: LosePanel shown (the lose panel)"));
    const int account = run.Find("What happened:");
    ASSERT_GE(account, 0);
    EXPECT_GT(run.FindEnding("The lose panel is asked for.", account), account);
    EXPECT_LT(run.FindEnding("The lose panel comes up.", account), 0);
}

// However long the run, its account is bounded: the moments beyond the
// first hundred are counted, not told.
TEST(DemoFlow, TheAccountOfALongRunIsCapped) {
    DataFolder data;
    {
        std::ofstream script(data.Path() / "pauses.json");
        script << R"({"format": "stealth-input", "version": 1, "events": [)";
        for (int i = 0; i < 70; ++i) {
            const int frame = 90 + 30 * i;
            for (int at : {frame, frame + 15}) {
                script << (i == 0 && at == frame ? "" : ",") << R"({"frame": )" << at
                       << R"(, "type": "key", "key": "escape", "down": true}, {"frame": )" << at + 1
                       << R"(, "type": "key", "key": "escape", "down": false})";
            }
        }
        script << "]}";
    }
    const HostRun run(data, {"--frames", "2300", "--press-start", "--input",
                             (data.Path() / "pauses.json").string()});
    ASSERT_EQ(run.ExitCode(), 0);
    int briefs = 0;
    for (int i = 0; i < run.LineCount(); ++i) {
        briefs += run.Line(i) == "debug: Level driver: brief (pause)" ? 1 : 0;
    }
    EXPECT_EQ(briefs, 70) << "a pause a second apart is no repeat to hold back";
    const int account = run.Find("What happened:");
    const int end = run.FindStarting("In the end, after ", account);
    ASSERT_GE(account, 0);
    ASSERT_GT(end, account);
    EXPECT_EQ(end - account - 2, 100) << "a hundred moments, then the count of the rest";
    EXPECT_TRUE(run.Line(end - 1).starts_with("  ... and "));
    EXPECT_TRUE(run.Line(end - 1).ends_with(" more moments"));
}

TEST(DemoFlow, ThePauseKeyPausesAndResumesTheLevel) {
    DataFolder data;
    {
        std::ofstream script(data.Path() / "pause.json");
        script << R"({"format": "stealth-input", "version": 1, "events": [
            {"frame": 90, "type": "key", "key": "escape", "down": true},
            {"frame": 91, "type": "key", "key": "escape", "down": false},
            {"frame": 130, "type": "key", "key": "escape", "down": true},
            {"frame": 131, "type": "key", "key": "escape", "down": false}]})";
    }
    const HostRun run(data, {"--frames", "160", "--press-start", "--input",
                             (data.Path() / "pause.json").string()});
    ASSERT_EQ(run.ExitCode(), 0);
    const int started = run.FindStarting("debug: Scene change: done: level_01");
    const int brief = run.Find("debug: Level driver: brief (pause)");
    const int shown = run.Find("debug: Panels: BriefPanel shown", brief);
    const int resume = run.Find("debug: Level driver: resume", shown);
    const int back = run.Find("debug: Panels: GamePanel shown", resume);
    ASSERT_GE(started, 0);
    EXPECT_GT(brief, started) << "the level was running when the key came";
    EXPECT_GT(shown, brief);
    EXPECT_GT(resume, shown);
    EXPECT_GT(back, resume);
    // Behind the loading screen the level waited for the player's character
    // to stand in its move state; only then could the pause key reach it.
    const int prepared = run.FindEnding("Level_01 prepared and announced");
    EXPECT_GE(prepared, 0);
    EXPECT_LT(prepared, brief);
}

}  // namespace
}  // namespace scenario
