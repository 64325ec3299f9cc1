// The avoidance-priority deal: a permutation every 10 s of scaled time.

#include "game/ai/updater/PriorityRecalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/math/Random.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

// Reads the priorities back in the order of CharacterController::Instances(), so an index stands
// for the same character from one deal to the next as long as that list does not change.
class PriorityDeal : public AIFixture {
protected:
    std::vector<int> Priorities() const {
        std::vector<int> values;
        for (CharacterController* character : CharacterController::Instances()) {
            values.push_back(character->GetMovementController()->AvoidancePriority);
        }
        return values;
    }
};

TEST_F(PriorityDeal, EveryTenSecondsTheCharactersGetAPermutationOfTheirCount) {
    // A fixed seed on the shared generator makes the deal the same on each run.
    engine::Random::Shared().InitState(7);
    MakePlayer({0, 0, 0});
    for (int k = 0; k < 3; ++k) {
        MakeGuard({{1.0f + k, 0, 1}});
    }
    Frames(1);  // the movement parts take their own priorities when they begin
    for (CharacterController* character : CharacterController::Instances()) {
        // 50 lies outside the dealt range 0..3, so a deal that came too early would show up.
        character->GetMovementController()->AvoidancePriority = 50;
    }
    Make("Priorities").AddComponent<PriorityRecalc>();
    Seconds(9.9f);
    EXPECT_EQ(Priorities(), (std::vector<int>(4, 50))) << "the first deal comes at 10 s";
    // Brings the total to 10.1 s, just past the first deal.
    Seconds(0.2f);
    std::vector<int> dealt = Priorities();
    // The order is random, so the values are sorted first. Getting exactly 0, 1, 2, 3 then proves
    // there are no gaps and no duplicates.
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(dealt, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(PriorityDeal, TwoCharactersGetEitherOrderAboutHalfTheTime) {
    engine::Random::Shared().InitState(11);
    MakePlayer({0, 0, 0});
    MakeGuard({{1, 0, 1}});
    PriorityRecalc& deal = Make("Priorities").AddComponent<PriorityRecalc>();
    int playerFirst = 0;
    constexpr int kDeals = 400;
    for (int i = 0; i < kDeals; ++i) {
        // Deals directly, without running 10 s of frames for each of the 400 rounds.
        deal.Reshuffle();
        const std::vector<int> values = Priorities();
        ASSERT_TRUE(values == (std::vector<int>{0, 1}) || values == (std::vector<int>{1, 0}));
        playerFirst += values[0] == 0 ? 1 : 0;
    }
    // A fair deal gives about 200 of 400 with a standard deviation of 10. The bounds of 160 and
    // 240 are four deviations away, wide enough for chance but too narrow for a lopsided shuffle.
    EXPECT_GT(playerFirst, kDeals * 2 / 5);
    EXPECT_LT(playerFirst, kDeals * 3 / 5);
}

}  // namespace
}  // namespace ai_test
