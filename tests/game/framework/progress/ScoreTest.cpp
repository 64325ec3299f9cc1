/*
 * Fires named score events at a ScoreManager in a small world and checks the running total and the
 * counts per name. Repeats are told apart by the recognition token of the thing scored, so Targets
 * with chosen numbers stand in for game objects, while gates bring ids of their own. The score
 * table behind ScoreSetup is shared between tests, so the fixture resets it before the manager is
 * created and again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "game/framework/config/ScoreSetup.h"
#include "game/framework/progress/ScoreManager.h"
#include "game/framework/save/SerializationGate.h"
#include "tests/game/framework/progress/ScoreTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace {

using Ostrel::DB::ScoreSetup;
using score_test::Target;

class Score : public ::testing::Test {
protected:
    void SetUp() override {
        ScoreSetup::ResetForTests();
        score = &world.CreateGameObject("Score").AddComponent<ScoreManager>();
    }
    void TearDown() override { ScoreSetup::ResetForTests(); }

    // Declared ahead of the world, so the resources root is set before the world exists and
    // outlives it.
    const test_support::ScopedResourcesRoot resources_{std::string(STEALTH_CONTENT_DIR) +
                                                       "/resources"};
    engine::World world;
    ScoreManager* score = nullptr;
};

TEST_F(Score, EachTargetCountsOncePerScoreType) {
    ASSERT_EQ(ScoreManager::Main(), score);
    const Target body(3);
    const Target other(4);
    score->FireCustomScore("HideBody", body);
    score->FireCustomScore("HideBody", body);
    EXPECT_EQ(score->TotalScore(), 50);
    score->FireCustomScore("HideBody", other);
    EXPECT_EQ(score->TotalScore(), 100);
    EXPECT_EQ(score->GetCount("HideBody"), 2);
    const auto result = score->GetResult("HideBody");
    EXPECT_EQ(result.Count, 2);
    EXPECT_EQ(result.Summ, 100);
    // A name that was never fired gives a zero sum.
    EXPECT_EQ(score->GetResult("Never").Summ, 0);

    // Targets sharing the token -1 count once in all.
    score->FireCustomScore("Secret", ScoreManager::SinleItem);
    score->FireCustomScore("Secret", ScoreManager::SinleItem);
    EXPECT_EQ(score->GetCount("Secret"), 1);
    // Gates made while playing have ids of their own, so each counts.
    SerializationGate& a = world.CreateGameObject("A").AddComponent<SerializationGate>();
    SerializationGate& b = world.CreateGameObject("B").AddComponent<SerializationGate>();
    world.Step(1.0f / 30);
    EXPECT_NE(a.myID, b.myID);
    EXPECT_GE(a.myID, SerializationGate::kFirstRuntimeId);
    score->FireCustomScore("Secret", a);
    score->FireCustomScore("Secret", b);
    // One for the shared token and one for each gate: 1 + 2 = 3.
    EXPECT_EQ(score->GetCount("Secret"), 3);
}

TEST_F(Score, TheTotalNeverGoesBelowZero) {
    score->FireCustomScore("Alarm", Target(1));
    // The penalty is cut off at 0 and not carried over: the next 100 gives exactly 100, then the
    // default 10 gives 110.
    EXPECT_EQ(score->TotalScore(), 0);
    score->FireCustomScore("SilentKill", Target(1));
    EXPECT_EQ(score->TotalScore(), 100) << "counts on from 0";
    score->FireCustomScore("Unlisted", Target(1));
    EXPECT_EQ(score->TotalScore(), 110) << "a name the table lacks scores the default";

    // Resetting clears the counts but leaves the total standing at 110.
    score->ResetScore();
    EXPECT_EQ(score->GetCount("SilentKill"), 0);
    EXPECT_EQ(score->TotalScore(), 110);
    const auto group = score->GetResult(std::vector<std::string>{"SilentKill", "Unlisted"});
    EXPECT_EQ(group.TotCount, 0);
    // Names with a zero count still get an item in the group result.
    EXPECT_EQ(group.Items.size(), 2u);
}

TEST_F(Score, TheTableListsByGroupAndAuthorsNewEntries) {
    auto setup = ScoreSetup::Instance();
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(setup->ListGroups(0).size(), 2u);
    std::vector<std::string> stealth;
    for (const auto* type : setup->ListTypes(1)) {
        stealth.push_back(type->Name);
    }
    EXPECT_EQ(stealth, (std::vector<std::string>{"HideBody", "SilentKill"}));
    EXPECT_TRUE(setup->ListTypes(9).empty());

    ScoreSetup fresh;
    EXPECT_EQ(fresh.AddGroup().ID, 1);
    EXPECT_EQ(fresh.AddGroup().ID, 2);
    ASSERT_NE(fresh.AddType("Loot"), nullptr);
    // A name can be taken once: the second add returns null. The first entry keeps GroupID -1,
    // outside the ids from 1 up that AddGroup hands out.
    EXPECT_EQ(fresh.AddType("Loot"), nullptr);
    EXPECT_EQ(fresh.Items[0].GroupID, -1);
}

}  // namespace
