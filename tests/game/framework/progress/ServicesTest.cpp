#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/progress/AchivementsManager.h"
#include "game/framework/progress/GameAnalytics.h"
#include "game/framework/progress/GameServices.h"
#include "game/framework/progress/SocialManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/DataFileFaults.h"
#include "tests/support/ScopedSetting.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// A player with fixed answers. Its position has a different number on each axis, so a swapped axis
// would show in the event's values.
class Runner final : public engine::Behaviour, public ILocalPlayer {
public:
    [[nodiscard]] engine::Vector3 PlayerPosition() const override { return {1, 2, 3}; }
    [[nodiscard]] bool IsInMoveState() const override { return true; }
    void InteractEnd() override {}
    void StopBattleMode(bool) override {}
};

class Services : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Analytics::ClearRecorded();
        SocialManager::authenticated = false;
    }
    void TearDown() override {
        SocialManager::authenticated = false;
        engine::Application::ResetForTests();
    }

    platform_test::TempFolder folder;
    // Built from the folder's path, so it has to stay below the folder: members are initialised in
    // the order they are declared.
    const test_support::ScopedPersistentDataPath data_{folder.Path().string()};
    engine::World world;
};

TEST_F(Services, LevelEventsGoOutOnlyInProductionLevels) {
    // The menu scene comes first, so the event count of 2 further down also proves that nothing
    // was recorded here.
    world.SetActiveScene(world.CreateScene("MainMenu"));
    GameAnalytics::LevelStartEvent();
    EXPECT_TRUE(engine::Analytics::RecordedEvents().empty());

    world.SetActiveScene(world.CreateScene("level_03"));
    // Local to the test, so the binding ends before the fixture's world, and the player in it, is
    // destroyed.
    const Seam<ILocalPlayer>::Scoped player(
        LocalPlayerLink::Player, world.CreateGameObject("Player").AddComponent<Runner>());
    GameAnalytics::LevelStartEvent();
    GameAnalytics::PlayerDiedEvent();
    const auto events = engine::Analytics::RecordedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "LevelStarted");
    std::vector<std::string> keys;
    for (const auto& [key, value] : events[1].params) {
        keys.push_back(key);
    }
    EXPECT_EQ(events[1].name, "PlayerDied");
    // The order of the keys matters, since the checks below pick values by index: 0 is the level
    // and 3 is y, which is 2 for the position (1, 2, 3).
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "time", "x", "y", "z"}));
    EXPECT_EQ(events[1].params[0].second, engine::AnalyticsValue(std::string("level_03")));
    EXPECT_EQ(events[1].params[3].second, engine::AnalyticsValue(2.0f));
}

TEST_F(Services, SignInHappensOnceAndSaysSo) {
    SocialManager::Authenticate();
    EXPECT_FALSE(SocialManager::authenticated) << "no sign-in component yet";
    world.CreateGameObject("Service").AddComponent<SocialManager>();
    // Opened before the step, because the sign-in lines are written during it.
    LogCapture log;
    world.Step(1.0f / 30);  // it signs in when it begins
    EXPECT_TRUE(SocialManager::authenticated);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Auth request"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Auth result : Hello, Player (local)"));
    // Comparing the number of lines catches any output at all from the repeated call, not just a
    // second request.
    const std::size_t lines = log.Entries().size();
    SocialManager::Authenticate();
    EXPECT_EQ(log.Entries().size(), lines) << "signed in: nothing more, not even a line";

    // Unlike SocialManager::Authenticate, this call still reports a result when the flag is
    // already set. Its text ends in True rather than the greeting, so the earlier sign-in cannot
    // satisfy the check.
    AuthButton::AuthenticateSocial();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Auth result : True"));
}

TEST_F(Services, AuthButtonSignsInOnEveryClickWhileItLives) {
    engine::GameObject& object = world.CreateGameObject("SignIn");
    engine::Button& button = object.AddComponent<engine::Button>();
    object.AddComponent<AuthButton>();
    LogCapture log;
    // Counts whole messages equal to the request line, so the result lines that follow a request
    // do not inflate the number.
    const auto signIns = [&log] {
        return std::count_if(log.Entries().begin(), log.Entries().end(),
                             [](const engine::LogEntry& e) { return e.message == "Auth request"; });
    };
    button.Press();
    EXPECT_EQ(signIns(), 0) << "no binding before it begins";
    world.Step(1.0f / 30);
    // The count has to equal the click number: 1 after the first press and 2 after the second. A
    // binding added twice, or dropped after one use, would break this.
    for (int click = 1; click <= 2; ++click) {
        button.Press();
        EXPECT_EQ(signIns(), click);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Auth result : True"));
    }
    EXPECT_FALSE(SocialManager::authenticated) << "the button does not mark the sign-in";

    // Only the AuthButton goes; the Button stays on the object and can still be pressed, which
    // shows that the binding was removed.
    world.DestroyImmediate(object.GetComponent<AuthButton>());
    // Emptied so that the next check can demand no lines at all.
    log.Clear();
    button.Press();
    EXPECT_TRUE(log.Entries().empty()) << "a destroyed AuthButton no longer signs in";

    // Without a Button beside it, the component warns when it begins and names its object.
    engine::GameObject& bare = world.CreateGameObject("Bare");
    bare.AddComponent<AuthButton>();
    world.Step(1.0f / 30);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AuthButton on Bare"));
}

TEST_F(Services, AllObjectivesCompleteTheirAchievementOncePerLevel) {
    AchivementsManager& achievements =
        world.CreateGameObject("Level").AddComponent<AchivementsManager>();
    int changes = 0;
    achievements.OnChangeAchivements.Add([&] { ++changes; });
    // One objective of three is unset, so nothing is unlocked and the last finished level stays 0.
    achievements.CheckAllObjectives(2, {true, false, true});
    EXPECT_EQ(achievements.LastObjectivesFinal, 0);
    EXPECT_TRUE(achievements.Achivements.empty());

    // Feeds the overload without arguments, which takes the level and its mask from this source:
    // level 2 with all three set.
    const decltype(AchivementsManager::ObjectivesSource)::Scoped source(
        AchivementsManager::ObjectivesSource,
        []() -> std::optional<AchivementsManager::LevelObjectives> {
            return AchivementsManager::LevelObjectives{2, {true, true, true}};
        });
    achievements.CheckAllObjectives();
    achievements.CheckAllObjectives();
    EXPECT_EQ(achievements.LastObjectivesFinal, 2);
    EXPECT_TRUE(achievements.Achivements.at("COMPLETEALLOBJECTIVESONMISSION2"));
    // Two calls, one change: the second finds the achievement already unlocked and does not notify
    // again.
    EXPECT_EQ(changes, 1);
    achievements.CheckAllObjectives(5, {});
    EXPECT_TRUE(achievements.Achivements.at("COMPLETEALLOBJECTIVESONMISSION5"))
        << "an empty mask counts as all set";
}

TEST_F(Services, AnUnusableAchievementsFileIsKeptAsideWhenTheNextUnlockReplacesIt) {
    const std::string path = LocalGameServices::AchievementsPath();
    const std::string stored = R"({"unlocked": ["OLD"]})";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
        bool unprivileged;  // read with an ordinary user's rights (root reads anything)
    };
    const Case cases[] = {
        {"damaged", [&] { platform_test::WriteText(path, "[\"OLD\"]"); }, "damaged", false},
        {"a FIFO", [&] { ASSERT_TRUE(test_support::MakeFifo(path)); }, "not a regular file", false},
        {"unreadable for its mode",
         [&] {
             // The file loses its permissions while the folder gains them all: reading must fail,
             // yet moving the file aside and writing a new one need rights on the folder alone.
             platform_test::WriteText(path, stored);
             std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
             std::filesystem::permissions(path, std::filesystem::perms::none);
         },
         "permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both names are cleared first, so a file set aside by the previous case cannot pass for
        // this one's.
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".corrupt");
        // Runs before the switch of user below, so the files are prepared with the test's own
        // rights.
        c.make();
        // Opening a FIFO for reading can block for as long as nobody writes to it; the guard is
        // there for that case.
        const test_support::HangGuard guard;
        const test_support::AsUnprivilegedUser user(c.unprivileged);
        ASSERT_TRUE(user.Ok()) << "cannot switch to an unprivileged user";
        LogCapture log;
        LocalGameServices services;
        EXPECT_TRUE(services.UnlockAchievement("NEW"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, path));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.reason));
        // symlink_status looks at the directory entry without opening it, so a FIFO or an
        // unreadable file counts as present.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path + ".corrupt")))
            << "the old achievements are not lost";
        // The new file starts from nothing: OLD stays in the file set aside and is not merged in.
        EXPECT_EQ(LocalGameServices::UnlockedAchievements(), (std::set<std::string>{"NEW"}));
    }
}

TEST_F(Services, TheLocalServicesKeepAchievementsAndAnswerForThePlatform) {
    LocalGameServices services;
    EXPECT_TRUE(services.UnlockAchievement("FIRST"));
    EXPECT_TRUE(services.UnlockAchievement("SECOND"));
    // Unlocking again still reports success, but the stored set keeps one entry: three calls leave
    // two names.
    EXPECT_TRUE(services.UnlockAchievement("FIRST"));
    EXPECT_EQ(LocalGameServices::UnlockedAchievements(),
              (std::set<std::string>{"FIRST", "SECOND"}));
    EXPECT_FALSE(services.RecordingSupported());

    LogCapture log;
    world.CreateGameObject("Permission").AddComponent<PermGranded>();
    world.CreateGameObject("Test").AddComponent<AuthTest>();
    world.Step(1.0f / 30);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "permission granted xD"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "This script did nothing, sorry!"));
}

}  // namespace
