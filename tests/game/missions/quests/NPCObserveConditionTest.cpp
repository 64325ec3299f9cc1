// The observe condition over guards made as their template makes them: which
// guards' groups match, which of them detect the player, and the condition as
// a mission file names it.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/LogCapture.h"
#include "game/missions/quests/QuestConditions.h"
#include "game/missions/quests/QuestTreeLoader.h"
#include "tests/game/ai/AITestSupport.h"

namespace {

class NPCObserve : public ai_test::AIFixture {
protected:
    NPCObserve() {
        NPCObserveCondition::PlayerDetected = [this](const AIGuardController& guard) {
            return seeing.contains(&guard);
        };
    }
    ~NPCObserve() override { NPCObserveCondition::PlayerDetected = {}; }

    AIGuardController& Guard(const char* name, std::int32_t group, float x) {
        AIGuardController& guard = MakeGuard({{x, 0, 4}, name});
        guard.Character()->Group = group;
        return guard;
    }

    std::set<const AIGuardController*> seeing;
};

TEST_F(NPCObserve, HoldsWhileAGuardOfASharedGroupBitDetectsThePlayer) {
    MakePlayer({0, 0, 0});
    AIGuardController& guardA = Guard("Guard A", 1 | 8, 1);  // Guard and A
    AIGuardController& guard = Guard("Guard", 1, 2);
    AIGuardController& posted = Guard("Posted", 16, 3);  // B only
    Frames(1);

    struct Case {
        const char* what;
        std::vector<const AIGuardController*> detecting;
        std::int32_t group;
        bool holds;
    };
    const Case cases[] = {
        {"nobody detects", {}, 1, false},
        {"a guard detects", {&guard}, 1, true},
        {"a guard of A, asked for A", {&guardA}, 8, true},
        {"a plain guard, asked for A", {&guard}, 8, false},
        {"a guard of B only, asked for guards", {&posted}, 1, false},
        {"a guard of B, asked for B or C", {&posted}, 16 | 32, true},
        {"guards detect, asked for citizens", {&guardA, &guard}, 2, false},
        {"a group of no bits", {&guardA, &guard, &posted}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seeing = {c.detecting.begin(), c.detecting.end()};
        NPCObserveCondition condition;
        condition.Group = c.group;
        EXPECT_EQ(condition.Check(), c.holds);
    }

    seeing = {&guard};
    NPCObserveCondition condition;
    ASSERT_TRUE(condition.Check());
    world.Destroy(&guard.GetGameObject());
    Frames(1);
    EXPECT_FALSE(condition.Check()) << "a destroyed guard detects nobody";
    seeing = {&guardA};
    NPCObserveCondition::PlayerDetected = {};
    EXPECT_FALSE(condition.Check()) << "without the guards' sight nobody detects";
}

TEST_F(NPCObserve, AMissionFileNamesItWithItsGroup) {
    struct Case {
        const char* json;
        std::int32_t group;
    };
    const Case cases[] = {
        {R"({"type": "NPCObserveCondition"})", 1},
        {R"({"type": "NPCObserveCondition", "Group": 24})", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::LogCapture log;
        Ostrel::Quests::QuestTreeLoader loader("Missions/Level_01");
        auto condition = loader.ReadCondition(nlohmann::json::parse(c.json), "node 'seen'");
        const auto* observe = dynamic_cast<NPCObserveCondition*>(condition.get());
        ASSERT_NE(observe, nullptr);
        EXPECT_EQ(observe->Group, c.group);
        EXPECT_EQ(loader.Problems(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    }
}

}  // namespace
