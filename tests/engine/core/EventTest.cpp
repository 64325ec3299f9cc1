/*
 * Pins down how Event treats its handler list: calls go in the order of adding, an exception ends
 * the round, and a change made by a running handler takes effect with the next Invoke. Handlers
 * append to a local log or bump a counter, so the tests read order and number of calls from there.
 * The last test ties handlers to a component in a World and expects the event to drop them when
 * the object is destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
};

TEST(Event, HandlersRunInOrderAddedAndRemoveTakesTheLastEqualOne) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    e.Invoke(0);  // empty invoke is fine
    e.Add(&a, &Listener::OnValue);
    e.Add(&b, &Listener::OnValue);
    e.Add(&a, &Listener::OnValue);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));

    log.clear();
    EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2"})) << "the last copy went, the first stays";
    // This takes the remaining entry of a, so the third Remove finds nothing and returns false,
    // and b alone is counted.
    EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));
    EXPECT_FALSE(e.Remove(&a, &Listener::OnValue));
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, ChangesDuringInvokeApplyFromTheNextInvoke) {
    std::vector<std::string> log;
    Event<> e;
    // Declared before Add because the lambda captures it by reference; the handler reads the id
    // during Invoke, when the assignment has already happened.
    EventSubscription self = 0;
    self = e.Add([&] {
        log.push_back("removes-itself");
        e.Remove(self);
        e.Add([&] { log.push_back("added-late"); });
    });
    e.Add([&] { log.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"removes-itself", "second"}));
    log.clear();
    e.Invoke();
    // The first round removed the front handler and appended a new one, so "second" now leads and
    // the late handler follows it.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "added-late"}));
}

TEST(Event, HandlerRemovedByAnEarlierOneStillRunsInThatInvoke) {
    std::vector<std::string> log;
    Event<> e;
    EventSubscription later = 0;
    e.Add([&] { e.Remove(later); });
    later = e.Add([&] { log.push_back("later"); });
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"later"}));
    e.Invoke();
    // Still the one entry from the first round: the removal has taken effect by now.
    EXPECT_EQ(log.size(), 1u);
}

TEST(Event, ThrowingHandlerStopsTheRest) {
    int ran = 0;
    Event<> e;
    e.Add([] { throw std::runtime_error("x"); });
    e.Add([&] { ++ran; });
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    EXPECT_EQ(ran, 0);
}

class Subscriber : public Behaviour {
public:
    int calls = 0;
    void OnPing() { ++calls; }
};

TEST(Event, SubscriptionTiedToAnObjectEndsWhenItIsDestroyed) {
    World world;
    GameObject& o = world.CreateGameObject("s");
    auto& sub = o.AddComponent<Subscriber>();
    int lambdaCalls = 0;
    Event<> e;
    e.Add(&sub, &Subscriber::OnPing);    // tied automatically
    e.Add(sub, [&] { ++lambdaCalls; });  // tied explicitly
    e.Invoke();
    EXPECT_EQ(sub.calls, 1);
    EXPECT_EQ(e.Count(), 2u);
    world.DestroyImmediate(&o);
    EXPECT_EQ(e.Count(), 0u);
    e.Invoke();  // must not touch the destroyed subscriber
    EXPECT_EQ(lambdaCalls, 1);
}

}  // namespace
}  // namespace engine
