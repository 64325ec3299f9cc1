#include <gtest/gtest.h>

#include <algorithm>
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
#include "tests/support/ScopedSetting.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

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
        LocalPlayerLink::ResetForTests();
    }
    void TearDown() override {
        SocialManager::authenticated = false;
        LocalPlayerLink::ResetForTests();
        AchivementsManager::ObjectivesSource = nullptr;
        engine::Application::ResetForTests();
    }

    platform_test::TempFolder folder;
    const test_support::ScopedPersistentDataPath data_{folder.Path().string()};
    engine::World world;
};

TEST_F(Services, LevelEventsGoOutOnlyInProductionLevels) {
    world.SetActiveScene(world.CreateScene("MainMenu"));
    GameAnalytics::LevelStartEvent();
    EXPECT_TRUE(engine::Analytics::RecordedEvents().empty());

    world.SetActiveScene(world.CreateScene("level_03"));
    LocalPlayerLink::Register(world.CreateGameObject("Player").AddComponent<Runner>());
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
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "time", "x", "y", "z"}));
    EXPECT_EQ(events[1].params[0].second, engine::AnalyticsValue(std::string("level_03")));
    EXPECT_EQ(events[1].params[3].second, engine::AnalyticsValue(2.0f));
}

TEST_F(Services, SignInHappensOnceAndSaysSo) {
    SocialManager::Authenticate();
    EXPECT_FALSE(SocialManager::authenticated) << "no sign-in component yet";
    world.CreateGameObject("Service").AddComponent<SocialManager>();
    LogCapture log;
    world.Step(1.0f / 30);  // it signs in when it begins
    EXPECT_TRUE(SocialManager::authenticated);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Auth request"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Auth result : Hello, Player (local)"));
    const std::size_t lines = log.Entries().size();
    SocialManager::Authenticate();
    EXPECT_EQ(log.Entries().size(), lines) << "signed in: nothing more, not even a line";

    AuthButton::AuthenticateSocial();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Auth result : True"));
}

TEST_F(Services, AuthButtonSignsInOnEveryClickWhileItLives) {
    engine::GameObject& object = world.CreateGameObject("SignIn");
    engine::Button& button = object.AddComponent<engine::Button>();
    object.AddComponent<AuthButton>();
    LogCapture log;
    const auto signIns = [&log] {
        return std::count_if(log.Entries().begin(), log.Entries().end(),
                             [](const engine::LogEntry& e) { return e.message == "Auth request"; });
    };
    button.Press();
    EXPECT_EQ(signIns(), 0) << "no binding before it begins";
    world.Step(1.0f / 30);
    for (int click = 1; click <= 2; ++click) {
        button.Press();
        EXPECT_EQ(signIns(), click);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Auth result : True"));
    }
    EXPECT_FALSE(SocialManager::authenticated) << "the button does not mark the sign-in";

    world.DestroyImmediate(object.GetComponent<AuthButton>());
    log.Clear();
    button.Press();
    EXPECT_TRUE(log.Entries().empty()) << "a destroyed AuthButton no longer signs in";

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
    achievements.CheckAllObjectives(2, {true, false, true});
    EXPECT_EQ(achievements.LastObjectivesFinal, 0);
    EXPECT_TRUE(achievements.Achivements.empty());

    AchivementsManager::ObjectivesSource = [] {
        return AchivementsManager::LevelObjectives{2, {true, true, true}};
    };
    achievements.CheckAllObjectives();
    achievements.CheckAllObjectives();
    EXPECT_EQ(achievements.LastObjectivesFinal, 2);
    EXPECT_TRUE(achievements.Achivements.at("COMPLETEALLOBJECTIVESONMISSION2"));
    EXPECT_EQ(changes, 1);
    achievements.CheckAllObjectives(5, {});
    EXPECT_TRUE(achievements.Achivements.at("COMPLETEALLOBJECTIVESONMISSION5"))
        << "an empty mask counts as all set";
}

TEST_F(Services, TheLocalServicesKeepAchievementsAndAnswerForThePlatform) {
    LocalGameServices services;
    EXPECT_TRUE(services.UnlockAchievement("FIRST"));
    EXPECT_TRUE(services.UnlockAchievement("SECOND"));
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
