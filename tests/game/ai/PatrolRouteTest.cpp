// The next-point rule of route walkers, and shelters freeing themselves
// when their owner dies.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/math/Random.h"
#include "game/ai/tree_tasks/PatrolRoute.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/world/environment/IInteractable.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

using Ostrel::DescriptorPatrolPoint;
using Ostrel::PatrolRoute;
using Mode = PatrolRoute::ModeRoute;

// Checks how a walker's index moves along a patrol route, how routes are edited, and how a shelter
// loses a dead owner. The walker keeps its own index and flag and passes both to the route's rule
// at each advance, so the tests replay a walk by calling the rule again with what it left behind.
// The editing test adds and removes points and looks at the objects behind them. The shelter test
// needs living characters and running frames, because the release happens over time and not in a
// call.
struct NextPointCase {
    const char* name;
    Mode mode;
    int points;
    int start;
    std::vector<int> walked;  // countPoint after each advance
};

class NextPoint : public AIFixture {
protected:
    // The points are default entries with no transform behind them: the rule is tested on the
    // number of points alone.
    PatrolRoute& Route(Mode mode, int points) {
        auto& route = Make("Route").AddComponent<PatrolRoute>();
        route.Mode = mode;
        route.Points.resize(static_cast<std::size_t>(points));
        return route;
    }
    // A fixed seed makes the random routes draw the same indices on every run.
    engine::Random random{7};
};

TEST_F(NextPoint, AdvancesByTheRoutesMode) {
    // On the four-point route there and back, index 2 is followed by 3 on the way out and by 1 on
    // the way back, so the index alone cannot decide the next one. Starting from -1 means not yet
    // on the route: the first advance lands on 0.
    const std::vector<NextPointCase> cases = {
        {"there and back, 1 point", Mode::rouddtrip, 1, 0, {0, 0, 0}},
        {"there and back, 2 points", Mode::rouddtrip, 2, 0, {1, 0, 1, 0}},
        {"there and back, 4 points", Mode::rouddtrip, 4, 0, {1, 2, 3, 2, 1, 0, 1}},
        {"there and back, from -1", Mode::rouddtrip, 3, -1, {0, 1, 2}},
        {"round, 3 points", Mode::round, 3, 0, {1, 2, 0, 1}},
        {"round, from -1", Mode::round, 3, -1, {0, 1}},
        {"random, 1 point", Mode::random, 1, 0, {0, 0, 0}},
    };
    for (const NextPointCase& c : cases) {
        PatrolRoute& route = Route(c.mode, c.points);
        int count = c.start;
        // Declared outside the inner loop, since the flag has to survive from one advance to the
        // next, as the index does.
        bool nap = true;
        std::vector<int> walked;
        for (std::size_t i = 0; i < c.walked.size(); ++i) {
            PatrolRoute::NextPoint(&route, count, nap, "Guard", random);
            walked.push_back(count);
        }
        EXPECT_EQ(walked, c.walked) << c.name;
    }
}

TEST_F(NextPoint, RandomRoutesDrawEveryIndexAndNoOther) {
    PatrolRoute& route = Route(Mode::random, 4);
    std::set<int> seen;
    int count = 0;
    bool nap = true;
    // With 200 draws from four indices, missing one by chance is practically impossible, so a
    // smaller set means that the range is wrong.
    for (int i = 0; i < 200; ++i) {
        PatrolRoute::NextPoint(&route, count, nap, "Guard", random);
        ASSERT_GE(count, 0);
        ASSERT_LT(count, 4);
        seen.insert(count);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(NextPoint, AWalkerOffItsRouteIsWarnedAboutAndStays) {
    struct Case {
        const char* name;
        std::optional<int> points;  // none: no route
        int start;
    };
    // A route of three points has the indices 0 to 2, so 3 is already outside. It must not be
    // wrapped to the start, although a round route does go from 2 to 0.
    const std::vector<Case> cases = {
        {"index past the end", 3, 3},
        {"index far past the end", 3, 9},
        {"empty route", 0, 0},
        {"no route", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        // The condition asks whether a number is present, not whether it is zero: 0 gives a real
        // route without points, and an absent value gives a null pointer.
        PatrolRoute* route = c.points ? &Route(Mode::round, *c.points) : nullptr;
        int count = c.start;
        bool nap = true;
        PatrolRoute::NextPoint(route, count, nap, "Guard 7", random);
        EXPECT_EQ(count, c.start) << c.name;
        // The walker's name is appended to the warning, so the log tells which guard has the bad
        // route.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 std::string(PatrolRoute::kBadPointsWarning) + "Guard 7"))
            << c.name;
    }
}

// An interaction item, as a point's object may carry one.
class FakeItem final : public engine::Behaviour,
                       public Ostrel::Character::Interaction::IInteractionItem {
public:
    void InteractStart(Ostrel::Environment::IContainerCharacter*) override {}
    void InteractEnd(Ostrel::Environment::IContainerCharacter*) override {}
    [[nodiscard]] float GetDuration() const override { return 0.0f; }
    // The item takes no part in updates; its mere presence on the object is what the removal looks
    // for.
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

TEST_F(NextPoint, AuthoringNamesPointsByTheirCountAndKeepsObjectsWithAnItem) {
    engine::GameObject& object = Make("Route");
    object.GetTransform().SetPosition({3, 0, 4});
    auto& route = object.AddComponent<PatrolRoute>();
    for (int i = 0; i < 3; ++i) {
        (void)route.addPoint();
    }
    // A null entry takes a place in the list but no number: the point added later is the fourth,
    // not the fifth.
    route.addNull();
    ASSERT_EQ(route.Points.size(), 4u);
    EXPECT_EQ(route.Points[3].Point.Get(), nullptr) << "a null entry";
    engine::Transform* first = route.Points[0].Point.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "Point 1");
    EXPECT_EQ(first->Parent(), &object.GetTransform());
    EXPECT_EQ(first->Position(), (engine::Vector3{3, 0, 4}));
    EXPECT_EQ(route.Points[0].Duration, 0.0f);

    // The Ref is taken before the removal, since afterwards index 1 belongs to the next point and
    // the object itself is gone.
    const engine::Ref<engine::GameObject> plain(route.Points[1].Point->GetGameObject());
    route.RemovePoint(1);
    EXPECT_EQ(route.Points.size(), 3u);
    EXPECT_FALSE(plain.IsAlive()) << "destroyed at once";
    // After the removal above, index 0 is still the first point. This plain reference stays usable
    // past its own removal because the item keeps the object alive.
    engine::GameObject& withItem = route.Points[0].Point->GetGameObject();
    withItem.AddComponent<FakeItem>();
    route.RemovePoint(0);
    EXPECT_EQ(route.Points.size(), 2u);
    EXPECT_TRUE(engine::Ref<engine::GameObject>(withItem).IsAlive()) << "an item keeps its object";

    // Two entries are left here, "Point 3" and the null one. Naming by size would give "Point 3" a
    // second time, so the number comes from a count that removals do not lower.
    const DescriptorPatrolPoint added = route.addPoint();
    EXPECT_EQ(added.Point->GetGameObject().Name(), "Point 4") << "named by the count, not the size";
    engine::LogCapture log;
    // An index past the end changes nothing: the warning names the route and the three entries
    // remain.
    route.RemovePoint(7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "PatrolRoute 'Route'"));
    EXPECT_EQ(route.Points.size(), 3u);
}

class Shelters : public AIFixture {};

TEST_F(Shelters, AShelterIsFreedWhenItsOwnerDiesWithoutAnyGoalActing) {
    Floor(0, 0, 10, 10);
    BuildMesh();
    CharacterController& owner = Place({2, 0, 2});
    CharacterController& other = Place({5, 0, 5});
    engine::GameObject& cover = Make("Cover");
    auto& shelter = cover.AddComponent<Ostrel::Shelter>();
    engine::GameObject& otherCover = Make("Other cover");
    auto& otherShelter = otherCover.AddComponent<Ostrel::Shelter>();
    Ostrel::ShelterManager::SetOwner(&cover, &owner);
    Ostrel::ShelterManager::SetOwner(&otherCover, &other);
    // These frames are the control: with both owners alive nothing is released, so the change
    // after the kill is due to the death and not to time passing.
    Frames(10);
    EXPECT_EQ(shelter.Owner.Get(), &owner) << "a living owner keeps its cover";
    // Nobody calls the shelter manager after this; the frames that follow have to notice the death
    // on their own.
    owner.Kill(nullptr, false, true);
    Frames(10);
    EXPECT_EQ(shelter.Owner.Get(), nullptr);
    EXPECT_EQ(otherShelter.Owner.Get(), &other) << "only the dead owner's cover is freed";
}

}  // namespace
}  // namespace ai_test
