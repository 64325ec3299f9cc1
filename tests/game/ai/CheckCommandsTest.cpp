// The security manager's check commands: the nearest guards in a straight
// line, 1 or 3 of them, queued and run in order.

#include "game/ai/commands/Commander.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

// These tests run against a static command queue: a request to check a spot picks guards and adds
// one command for each, and nothing reaches a guard until Commander::Update runs the queue.
// Constructing a Commander empties that queue, so the fixture's own member gives each test a clean
// start. The fixture then places four guards and a target, and Sent reads back which guards now
// hold that target.
class CheckCommands : public AIFixture {
protected:
    CheckCommands() {
        WallAndRoom();
        // Straight distances to the spot (11, 0, 2): 1, 2, 5, 8 m; the first
        // stands behind the wall, farther on foot than the others.
        guards = {&MakeGuard({{12, 0, 2}, "Behind"}), &MakeGuard({{9, 0, 2}, "Near"}),
                  &MakeGuard({{6, 0, 2}, "Middle"}), &MakeGuard({{3, 0, 2}, "Far"})};
        spot = &Make("Spot");
        spot->GetTransform().SetPosition({11, 0, 2});
        Frames(2);
    }
    // Walks the guards in creation order, which is also their order of distance from the spot, so
    // the result can be compared with an expected list whatever order the commands ran in.
    std::vector<std::string> Sent() const {
        std::vector<std::string> names;
        for (AIGuardController* guard : guards) {
            if (guard->SocketCheckTargetCommand().Get() == spot) {
                names.push_back(guard->GetGameObject().Name());
            }
        }
        return names;
    }
    Commander commander;
    std::vector<AIGuardController*> guards;
    engine::GameObject* spot = nullptr;
};

TEST_F(CheckCommands, TheNearestInAStraightLineAreSentOneOrThreeDuringRedAlert) {
    struct Case {
        const char* name;
        bool redAlert;
        std::vector<int> unavailable;  // 0: stunned, 1: dead, 2: attacking (by guard index)
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"one outside red alert, the wall does not count", false, {}, {"Behind"}},
        {"three during red alert", true, {}, {"Behind", "Near", "Middle"}},
        {"stunned, dead and attacking guards are never chosen", true, {0, 1, 2}, {"Far"}},
        {"fewer available than asked", true, {0, 1}, {"Middle", "Far"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the same four guards, so the state and the target left by the previous
        // case are cleared first. Without that, Sent would report old targets before the queue had
        // run.
        for (AIGuardController* guard : guards) {
            guard->Character()->Stunned = false;
            guard->Character()->Dead = false;
            guard->SetState(GuardStates::Patrol);
            guard->SetSocketCheckTargetCommand({});
        }
        // The position in the list picks the condition and the value picks the guard. With {0, 1},
        // Behind is stunned and Near is dead, so a request for three finds only Middle and Far.
        for (std::size_t i = 0; i < c.unavailable.size(); ++i) {
            AIGuardController& guard = *guards[static_cast<std::size_t>(c.unavailable[i])];
            if (i == 0) {
                guard.Character()->Stunned = true;
            } else if (i == 1) {
                guard.Character()->Dead = true;
            } else {
                guard.SetState(GuardStates::Attack);
            }
        }
        Commander::NearGuardCheckCommand(spot, c.redAlert);
        EXPECT_TRUE(Sent().empty()) << "queued, not yet run";
        EXPECT_EQ(Commander::Commands().size(), c.sent.size());
        Commander::Update();
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_TRUE(Commander::Commands().empty());
    }
}

TEST_F(CheckCommands, TwoCommandsForOneGuardRunInOrderAndTheLaterTargetStays) {
    engine::GameObject& second = Make("Second");
    std::vector<std::string> order;
    // The lambdas capture locals by reference, so they must run before the test returns; the
    // Update below does that.
    Commander::Add(*guards[1], [&] {
        order.push_back("first");
        guards[1]->SetSocketCheckTargetCommand(engine::Ref<engine::GameObject>(spot));
    });
    Commander::Add(*guards[1], [&] {
        order.push_back("second");
        guards[1]->SetSocketCheckTargetCommand(engine::Ref<engine::GameObject>(second));
    });
    Commander::Update();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(guards[1]->SocketCheckTargetCommand().Get(), &second);
}

TEST_F(CheckCommands, ADestroyedTargetCountsAsNoCommandAndANewCommanderEmptiesTheQueue) {
    Commander::NearGuardCheckCommand(spot, false);
    Commander::Update();
    ASSERT_TRUE(guards[0]->isSocketCommand());
    world.Destroy(spot);
    Frames(1);
    EXPECT_FALSE(guards[0]->isSocketCommand());
    // The command does nothing; it is there so that the queue holds something for the new
    // Commander to discard.
    Commander::Add(*guards[2], [] {});
    ASSERT_EQ(Commander::Commands().size(), 1u);
    Commander fresh;
    EXPECT_TRUE(Commander::Commands().empty());
    // A null target queues nothing, even with red alert asking for three guards.
    Commander::NearGuardCheckCommand(nullptr, true);
    EXPECT_TRUE(Commander::Commands().empty());
}

}  // namespace
}  // namespace ai_test
