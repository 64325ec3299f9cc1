/*
 * Checks the SharedEvent handler list and the GlobalEvents hub that is made of such events. Plain
 * Listener objects write what they hear into one shared list, so the order of calls can be
 * compared, while a scene component counts its calls. The tests fix what happens when handlers are
 * added twice, change the list while it runs, throw, or belong to a destroyed subscriber.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/framework/core/GlobalEvents.h"
#include "game/framework/core/SharedEvent.h"

namespace {

using Ostrel::Events::GlobalEvents;
using Ostrel::Events::SharedEvent;

// The list is static and shared by every test in the process, so the fixture clears it in SetUp.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A listener that is a plain object, with named handlers.
struct Listener {
    std::string name;
    SharedEvent<int>* event = nullptr;
    void OnValue(int v) { Calls().push_back(name + ":" + std::to_string(v)); }
    void RemoveSelf(int v) {
        Calls().push_back(name + ":" + std::to_string(v));
        event->Remove(this, &Listener::RemoveSelf);
    }
    void AddOther(int v);
    Listener* other = nullptr;
};
// Needs other to be set beforehand. Each run adds one more entry, so after two invokes other
// stands in the list twice.
void Listener::AddOther(int v) {
    Calls().push_back(name + ":" + std::to_string(v));
    event->Add(other, &Listener::OnValue);
}

// A subscriber that is a scene component.
class GuardVoice final : public engine::Behaviour {
public:
    int heard = 0;
    void OnAlert(float) { ++heard; }
};

class SharedEventTest : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
    SharedEvent<int> event_;
    Listener a_{"a", &event_};
    Listener b_{"b", &event_};
};

TEST_F(SharedEventTest, HandlersRunInOrderOfAddingAndTwiceWhenAddedTwice) {
    event_.Invoke(0);  // no handlers: nothing happens
    // Add returns the event itself, which allows the chaining.
    event_.Add(&a_, &Listener::OnValue).Add(&b_, &Listener::OnValue).Add(&a_, &Listener::OnValue);
    event_.Invoke(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:1", "b:1", "a:1"}));

    Calls().clear();
    event_.Remove(&a_, &Listener::OnValue);     // the last equal entry
    // The object matches but the method does not, and an entry is removed only when both do.
    event_.Remove(&b_, &Listener::RemoveSelf);  // not there: nothing
    event_.Invoke(2);
    // Taking out the last of the two equal entries leaves a before b. Had the first been removed,
    // the order would be "b:2", "a:2".
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:2", "b:2"}));
    EXPECT_EQ(event_.Count(), 2u);
}

TEST_F(SharedEventTest, ChangesMadeDuringInvokeTakeEffectFromTheNextInvoke) {
    Listener c{"c", &event_};
    a_.other = &c;
    // The self-removing handler stands first on purpose: if its removal shifted the list during
    // the call, the handler after it could be skipped and "a:1" would be missing.
    event_.Add(&b_, &Listener::RemoveSelf).Add(&a_, &Listener::AddOther);
    event_.Invoke(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"b:1", "a:1"}))
        << "a self-removing handler still runs; an added one waits";
    Calls().clear();
    event_.Invoke(2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:2", "c:2"}));
}

TEST_F(SharedEventTest, AThrowingHandlerStopsTheRestAndReachesTheRaiser) {
    engine::World world;
    engine::GameObject& owner = world.CreateGameObject("Owner");
    // A lambda has no object of its own, so it is added together with the owner whose lifetime it
    // shares.
    event_.Add(owner, [](int) { throw std::runtime_error("handler failed"); });
    event_.Add(&a_, &Listener::OnValue);
    EXPECT_THROW(event_.Invoke(1), std::runtime_error);
    // The listener was added after the throwing handler, so an empty list proves that it was never
    // reached.
    EXPECT_TRUE(Calls().empty());
}

TEST(GlobalEventsTest, HandlersOfADestroyedSubscriberAreNotCalled) {
    engine::World world;
    GlobalEvents& hub = world.CreateGameObject("Hub").AddComponent<GlobalEvents>();
    ASSERT_EQ(GlobalEvents::Instance(), &hub);
    GuardVoice& kept = world.CreateGameObject("Kept").AddComponent<GuardVoice>();
    GuardVoice& gone = world.CreateGameObject("Gone").AddComponent<GuardVoice>();
    int lambdaCalls = 0;
    hub.OnAlertLevelTriggered.Add(&gone, &GuardVoice::OnAlert);
    hub.OnAlertLevelTriggered.Add(&kept, &GuardVoice::OnAlert);
    // Bound to the same component as the method handler above, so that both kinds of entry are
    // tested when it is destroyed.
    hub.OnAlertLevelTriggered.Add(gone, [&](float) { ++lambdaCalls; });

    hub.OnAlertLevelTriggered.Invoke(0.8f);
    EXPECT_EQ(kept.heard, 1);
    EXPECT_EQ(lambdaCalls, 1);

    // The subscriber never unsubscribes; its handlers end with it.
    world.DestroyImmediate(&gone.GetGameObject());
    hub.OnAlertLevelTriggered.Invoke(0.9f);
    EXPECT_EQ(kept.heard, 2);
    EXPECT_EQ(lambdaCalls, 1);
    // Three handlers were added; the destroyed component's two no longer count, which leaves one.
    EXPECT_EQ(hub.OnAlertLevelTriggered.Count(), 1u);
}

TEST(GlobalEventsTest, TheHubPassesAgentsObjectsAndProjectilesThrough) {
    struct Camera final : AIAgent {};
    engine::World world;
    GlobalEvents& hub = world.CreateGameObject("Hub").AddComponent<GlobalEvents>();
    engine::GameObject& player = world.CreateGameObject("Player");
    Camera camera;
    engine::GameObject* seen = nullptr;
    bool exactlyACamera = false;
    hub.OnVisionSensorRedZoneDetect.Add(hub, [&](AIAgent* agent, engine::GameObject* who, float) {
        // typeid on the dereferenced pointer gives the object's actual type. The null test has to
        // come first, since typeid throws on a dereferenced null pointer.
        exactlyACamera = agent != nullptr && typeid(*agent) == typeid(Camera);
        seen = who;
    });
    // Serves only as a recognisable address: the handler compares the pointer and never looks at
    // what it points to.
    ThrowProjectile* landed = reinterpret_cast<ThrowProjectile*>(&camera);
    bool bottleWithoutAgent = false;
    hub.OnBootleDamage.Add(hub, [&](AIAgent* agent, ThrowProjectile* projectile) {
        bottleWithoutAgent = agent == nullptr && projectile == landed;
    });
    hub.OnVisionSensorRedZoneDetect.Invoke(&camera, &player, 1.0f);
    // An event may be raised without an agent, and the null must reach the handler unchanged.
    hub.OnBootleDamage.Invoke(nullptr, landed);
    EXPECT_TRUE(exactlyACamera);
    EXPECT_EQ(seen, &player);
    EXPECT_TRUE(bottleWithoutAgent);
    EXPECT_EQ(hub.OnSonicSensorUp.Count(), 0u) << "every other event starts empty";
}

}  // namespace
