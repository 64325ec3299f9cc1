// The observe condition over guards made as their template makes them: which
// guards' groups match, which of them detect the player, and the condition as
// a mission file names it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/LogCapture.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/missions/quests/QuestConditions.h"
#include "game/missions/quests/QuestTreeLoader.h"
#include "tests/game/ai/AITestSupport.h"

namespace {

// Checks NPCObserveCondition with guards whose detection result is written straight into their
// vision sensors, so no sight line or light has to be arranged. Guard() makes a guard and gives
// its character a group, and Detecting() then decides who sees the player. The condition should
// hold when a detecting guard shares a group bit with the mask asked for. The last test reads the
// condition from JSON through QuestTreeLoader.
class NPCObserve : public ai_test::AIFixture {
protected:
    // The guards in `detecting` have fully detected the player at their
    // last sensor update, the others not.
    void Detecting(const std::vector<AIGuardController*>& guards,
                   const std::vector<const AIGuardController*>& detecting) {
        // Visits every guard given, not only the detecting ones, so a detection left over from the
        // previous case is cleared.
        for (AIGuardController* guard : guards) {
            Ostrel::AI::Sensor::VisionSensor* sight = guard->Sight();
            ASSERT_NE(sight, nullptr) << "the guard template carries a vision sensor";
            const bool detects =
                std::find(detecting.begin(), detecting.end(), guard) != detecting.end();
            sight->FirstDetectedPlayer = detects ? engine::Ref<engine::GameObject>(player)
                                                 : engine::Ref<engine::GameObject>();
        }
    }

    AIGuardController& Guard(const char* name, std::int32_t group, float x) {
        ai_test::GuardBuild build{{x, 0, 4}, name};
        build.sight = true;
        AIGuardController& guard = MakeGuard(build);
        // The group belongs to the guard's character, not to its controller.
        guard.Character()->Group = group;
        return guard;
    }

    // Detecting() hands this object to the sensors as the one detected, so a test must set it
    // first; the world owns it.
    engine::GameObject* player = nullptr;
};

TEST_F(NPCObserve, HoldsWhileAGuardOfASharedGroupBitDetectsThePlayer) {
    player = &MakePlayer({0, 0, 0}).GetGameObject();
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
    // Guard A carries 1 | 8 = 9, so it answers to 8 as well as to 1. Citizens are bit 2, which
    // neither 9 nor 1 contains, so two detecting guards still do not hold there.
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
        Detecting({&guardA, &guard, &posted}, c.detecting);
        NPCObserveCondition condition;
        condition.Group = c.group;
        EXPECT_EQ(condition.Check(), c.holds);
    }

    // Only the plain guard detects now, and the default mask of 1 matches it. The other two are
    // cleared, so once this guard is destroyed nothing else can keep the condition true.
    Detecting({&guardA, &guard, &posted}, {&guard});
    NPCObserveCondition condition;
    ASSERT_TRUE(condition.Check());
    world.Destroy(&guard.GetGameObject());
    Frames(1);  // no AI updater here: the sensors keep what the test set
    EXPECT_FALSE(condition.Check()) << "a destroyed guard detects nobody";
}

TEST_F(NPCObserve, AMissionFileNamesItWithItsGroup) {
    struct Case {
        const char* json;
        std::int32_t group;
    };
    // A missing "Group" leaves the default of 1; 24 is 8 | 16, two bits given as one number.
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
