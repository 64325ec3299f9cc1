/*
 * Checks when two delegates compare equal, what Invoke returns or lets through, and how a delegate
 * bound to an engine component goes dead once that component is destroyed. Plain has no engine
 * base and serves the identity checks, while Counter derives from Behaviour so that a World can
 * own and destroy it.
 */
#include "engine/core/Delegate.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

using engine::Delegate;

struct Plain {
    int calls = 0;
    void Hit() { ++calls; }
    void Other() {}
};

class Counter : public engine::Behaviour {
public:
    int calls = 0;
    void Hit() { ++calls; }
};

TEST(DelegateTest, IdentityOfMemberPairsAndOfCallables) {
    Plain a;
    Plain b;
    const Delegate<> hitA(&a, &Plain::Hit);
    EXPECT_TRUE(hitA == Delegate<>(&a, &Plain::Hit)) << "same object and function";
    EXPECT_FALSE(hitA == Delegate<>(&b, &Plain::Hit));
    EXPECT_FALSE(hitA == Delegate<>(&a, &Plain::Other));

    const Delegate<> lambda([] {});
    const Delegate<> copy = lambda;
    EXPECT_TRUE(copy == lambda) << "copies share the identity";
    // Both lambdas have the same empty body, so equality can't rest on what a callable does;
    // identity passes on by copying.
    EXPECT_FALSE(Delegate<>([] {}) == lambda) << "each callable is its own";
    EXPECT_FALSE(lambda == hitA);
    EXPECT_TRUE(Delegate<>() == Delegate<>());
    EXPECT_FALSE(Delegate<>() == lambda);
}

TEST(DelegateTest, InvokesWithArgumentsAndPassesExceptionsOn) {
    int sum = 0;
    const Delegate<int, int> add([&](int x, int y) { sum += x + y; });
    EXPECT_TRUE(add.Invoke(2, 3));
    EXPECT_EQ(sum, 5);
    const Delegate<> failing([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(failing.Invoke(), std::runtime_error);
    EXPECT_FALSE(Delegate<>().Invoke());
}

TEST(DelegateTest, OwnedDelegatesEndWithTheirOwner) {
    engine::World world;
    engine::GameObject& object = world.CreateGameObject("Owner");
    Counter& counter = object.AddComponent<Counter>();
    int lambdaCalls = 0;
    const Delegate<> member(&counter, &Counter::Hit);
    const Delegate<> owned(counter, [&] { ++lambdaCalls; });
    EXPECT_TRUE(member.HasOwner());
    EXPECT_TRUE(member.Invoke());
    EXPECT_TRUE(owned.Invoke());
    // Read before DestroyImmediate on purpose: afterwards the counter reference dangles, so the
    // later checks look at the delegates and at the local lambdaCalls.
    EXPECT_EQ(counter.calls, 1);

    world.DestroyImmediate(&object);
    EXPECT_FALSE(member.IsAlive());
    EXPECT_FALSE(owned.IsAlive());
    EXPECT_FALSE(member.Invoke()) << "a dead owner is never called";
    EXPECT_FALSE(owned.Invoke());
    EXPECT_EQ(lambdaCalls, 1);
    // Comparing a dead delegate with its copy must not need the destroyed component.
    EXPECT_TRUE(member == Delegate<>(member)) << "identity outlives the owner";
}

}  // namespace
