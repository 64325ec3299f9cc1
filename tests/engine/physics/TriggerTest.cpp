/*
 * Checks which enter, stay and exit reports trigger colliders send, to whom, in what order and
 * when. TriggerLog components write their reports to one shared list, which the tests compare and
 * empty between steps. Moving a collider reports nothing by itself: overlaps are found in the
 * fixed step, whereas disabling or destroying a collider sends the exit at once. The later tests
 * use hooks that disable, throw or destroy in the middle of a step, to show that the remaining
 * pairs are still handled properly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// One list serves all objects, so the order of reports between different objects can be compared
// too. It outlives a single test and therefore has to be cleared at the start of each.
Log& Reports() {
    static Log log;
    return log;
}

// Records every trigger report its object receives as "Object:Hook:Other".
class TriggerLog final : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override { Record("Enter", other); }
    void OnTriggerStay(Collider& other) override { Record("Stay", other); }
    void OnTriggerExit(Collider& other) override { Record("Exit", other); }

private:
    void Record(const char* hook, Collider& other) {
        Reports().push_back(GetGameObject().Name() + ":" + hook + ":" + other.Name());
    }
};

class Triggers : public test::PhysicsTest {
protected:
    Triggers() { Reports().clear(); }

    // A trigger box 2 m wide at the origin, and a capsule 5 m away.
    void SetUp() override {
        // The zone spans x = -1 to 1 and the guard's near side is at x = 4.7, so they start apart.
        // The zone's underside is flush with the floor's top at y = 0, and tests that expect no
        // reports also rely on such bare contact not making a pair.
        zone = &MakeBox("Zone", {0, 1, 0}, {2, 2, 2});
        zone->SetIsTrigger(true);
        zone->GetGameObject().AddComponent<TriggerLog>();
        guard = &Make<CapsuleCollider>("Guard", {5, 1, 0});
        guard->SetRadius(0.3f);
        guard->GetGameObject().AddComponent<TriggerLog>();
    }
    void MoveGuard(const Vector3& p) { guard->GetTransform().SetPosition(p); }
    // Hands over the reports so far and leaves the shared list empty, so the next call returns
    // just what came in between.
    Log TakeReports() {
        Log out;
        out.swap(Reports());
        return out;
    }

    BoxCollider* zone = nullptr;
    CapsuleCollider* guard = nullptr;
};

TEST_F(Triggers, EnterStayAndExitReachBothObjects) {
    FixedStep();
    EXPECT_TRUE(TakeReports().empty());
    MoveGuard({0.5f, 1, 0});
    EXPECT_TRUE(TakeReports().empty()) << "contacts wait for the fixed step";
    FixedStep();
    // Both sides are told, the zone before the guard. A pair that lasts turns from enter to stay
    // on the following step, and after the exit it falls silent.
    EXPECT_EQ(TakeReports(), (Log{"Zone:Enter:Guard", "Guard:Enter:Zone"}));
    FixedStep();
    EXPECT_EQ(TakeReports(), (Log{"Zone:Stay:Guard", "Guard:Stay:Zone"}));
    MoveGuard({5, 1, 0});
    FixedStep();
    EXPECT_EQ(TakeReports(), (Log{"Zone:Exit:Guard", "Guard:Exit:Zone"}));
    FixedStep();
    EXPECT_TRUE(TakeReports().empty());
}

// Two balls whose boxes overlap while the balls themselves may or may not
// touch: what the narrow test found for a pair that has not moved is kept,
// so every move or reshape of either one must be tested afresh in the next
// step. Away from the zone and the guard, which stay out of it.
TEST_F(Triggers, EveryMoveOrReshapeOfAKeptPairIsTestedAgain) {
    const Vector3 base{20, 1, 20};
    SphereCollider& ball = Make<SphereCollider>("Ball", base);
    ball.SetRadius(0.5f);
    ball.SetIsTrigger(true);
    ball.GetGameObject().AddComponent<TriggerLog>();
    // The centres are 0.9 * sqrt(2) = 1.27 apart, more than the radii's sum of 1.0, yet along each
    // axis the boxes overlap because 0.9 is less than 1.0.
    SphereCollider& orb = Make<SphereCollider>("Orb", base + Vector3{0.9f, 0, 0.9f});
    orb.SetRadius(0.5f);
    orb.GetGameObject().AddComponent<TriggerLog>();
    const auto moveOrb = [&](float x, float z) {
        orb.GetTransform().SetPosition(base + Vector3{x, 0, z});
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        Log reports;
    };
    // The cases run in order on the same two balls, so each starts where the last one ended.
    // Centre distance against the sum of the radii: 0.85 < 1.0 touches, 0.85 > 0.8 is apart, 0.71
    // < 0.8 touches, 0.71 > 0.65 is apart, 0.64 < 0.65 touches. The boxes overlap throughout, so
    // the narrow test alone makes the difference.
    const Case cases[] = {
        {"side by side on the diagonal, apart", [] {}, {}},
        {"standing still", [] {}, {}},
        {"the orb comes nearer and touches",
         [&] { moveOrb(0.6f, 0.6f); },
         {"Ball:Enter:Orb", "Orb:Enter:Ball"}},
        {"standing still", [] {}, {"Ball:Stay:Orb", "Orb:Stay:Ball"}},
        {"the ball shrinks away",
         [&] { ball.SetRadius(0.3f); },
         {"Ball:Exit:Orb", "Orb:Exit:Ball"}},
        {"the ball moves towards the orb",
         [&] {
             ball.GetTransform().SetPosition(base + Vector3{0.1f, 0, 0.1f});
         },
         {"Ball:Enter:Orb", "Orb:Enter:Ball"}},
        {"the orb shrinks", [&] { orb.SetRadius(0.35f); }, {"Ball:Exit:Orb", "Orb:Exit:Ball"}},
        {"nothing changes", [] {}, {}},
        {"the orb moves a hair and touches",
         [&] { moveOrb(0.55f, 0.55f); },
         {"Ball:Enter:Orb", "Orb:Enter:Ball"}},
    };
    for (const Case& c : cases) {
        c.change();
        FixedStep();
        EXPECT_EQ(TakeReports(), c.reports) << c.what;
    }
}

TEST_F(Triggers, EveryFixedStepOfAFrameReports) {
    MoveGuard({0, 1, 0});
    world.Step(world.GetClock().FixedDeltaTime() * 3);
    // A frame three fixed steps long gives one enter and then two stays, so reports are not merged
    // per frame.
    EXPECT_EQ(TakeReports(), (Log{"Zone:Enter:Guard", "Guard:Enter:Zone", "Zone:Stay:Guard",
                                  "Guard:Stay:Zone", "Zone:Stay:Guard", "Guard:Stay:Zone"}));
}

TEST_F(Triggers, ATriggerMadeOrEnabledOverAnOccupantReportsEnterNextStep) {
    MoveGuard({0, 1, 0});
    zone->SetEnabled(false);
    FixedStep();
    EXPECT_TRUE(TakeReports().empty());
    zone->SetEnabled(true);
    // Enabling the zone over the guard reports nothing yet; the pair is found in the next fixed
    // step.
    EXPECT_TRUE(TakeReports().empty());
    FixedStep();
    EXPECT_EQ(TakeReports(), (Log{"Zone:Enter:Guard", "Guard:Enter:Zone"}));

    // A mine planted beside the guard.
    SphereCollider& mine = Make<SphereCollider>("Mine", {0.5f, 1, 0});
    mine.SetIsTrigger(true);
    mine.GetGameObject().AddComponent<TriggerLog>();
    FixedStep();
    const Log reports = TakeReports();
    // The zone and the guard also report their stay in this step, so single entries are counted
    // instead of comparing the whole list.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "Mine:Enter:Guard"), 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "Guard:Enter:Mine"), 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "Mine:Enter:Zone"), 1)
        << "two triggers make one pair";
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "Zone:Enter:Mine"), 1);
}

TEST_F(Triggers, LeavingTheWorldReportsExitAtOnce) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the world and
        // the colliders are passed in, as they are made anew for each case.
        void (*leave)(World&, CapsuleCollider& guard, BoxCollider& zone);
        Log expected;
    };
    const Case cases[] = {
        {"occupant collider disabled",
         [](World&, CapsuleCollider& g, BoxCollider&) { g.SetEnabled(false); },
         {"Zone:Exit:Guard", "Guard:Exit:Zone"}},
        {"occupant object deactivated",
         [](World&, CapsuleCollider& g, BoxCollider&) { g.GetGameObject().SetActive(false); },
         {"Zone:Exit:Guard", "Guard:Exit:Zone"}},
        {"trigger disabled",
         [](World&, CapsuleCollider&, BoxCollider& z) { z.SetEnabled(false); },
         {"Zone:Exit:Guard", "Guard:Exit:Zone"}},
        {"occupant object destroyed",
         [](World& w, CapsuleCollider& g, BoxCollider&) { w.DestroyImmediate(&g.GetGameObject()); },
         {"Zone:Exit:Guard"}},
        {"trigger collider destroyed",
         [](World& w, CapsuleCollider&, BoxCollider& z) { w.DestroyImmediate(&z); },
         {"Zone:Exit:Guard", "Guard:Exit:Zone"}},
    };
    for (const Case& c : cases) {
        World fresh;
        Reports().clear();
        BoxCollider& z = fresh.CreateGameObject("Zone").AddComponent<BoxCollider>();
        z.SetSize({2, 2, 2});
        z.SetIsTrigger(true);
        z.GetGameObject().AddComponent<TriggerLog>();
        CapsuleCollider& g = fresh.CreateGameObject("Guard").AddComponent<CapsuleCollider>();
        g.GetGameObject().AddComponent<TriggerLog>();
        // Both objects are left where they were created, so they overlap and this one step pairs
        // them. The enter must be confirmed first, or a missing exit would prove nothing.
        fresh.Step(fresh.GetClock().FixedDeltaTime());
        ASSERT_EQ(Reports(), (Log{"Zone:Enter:Guard", "Guard:Enter:Zone"})) << c.what;
        Reports().clear();
        c.leave(fresh, g, z);
        EXPECT_EQ(Reports(), c.expected) << c.what;
        // The pair must be forgotten as well as reported, since a leftover would show up again in
        // the step below.
        EXPECT_EQ(PhysicsWorld::Of(fresh).TriggerPairCount(), 0u) << c.what;
        Reports().clear();
        fresh.Step(fresh.GetClock().FixedDeltaTime());
        EXPECT_TRUE(Reports().empty()) << c.what << ": nothing is reported twice";
    }
}

TEST_F(Triggers, ADeferredDestroyReportsExitWhenTheObjectGoes) {
    MoveGuard({0, 1, 0});
    FixedStep();
    // Drops the enter reports so that the exit stands alone below.
    TakeReports();
    world.Destroy(&guard->GetGameObject());
    world.Step(0.001f);  // no fixed step in this frame, destruction at its end
    EXPECT_EQ(TakeReports(), (Log{"Zone:Exit:Guard"}));
}

TEST_F(Triggers, ReenablingAnOccupantEntersAgain) {
    MoveGuard({0, 1, 0});
    FixedStep();
    guard->SetEnabled(false);
    guard->SetEnabled(true);
    FixedStep();
    // The reports are not taken in between, so the list shows the whole sequence: switching off
    // sends the exit at once, switching on waits for the step, and the pair then starts again with
    // an enter instead of a stay.
    EXPECT_EQ(TakeReports(), (Log{"Zone:Enter:Guard", "Guard:Enter:Zone", "Zone:Exit:Guard",
                                  "Guard:Exit:Zone", "Zone:Enter:Guard", "Guard:Enter:Zone"}));
}

TEST_F(Triggers, SolidCollidersAndCollidersOfOneObjectDoNotPair) {
    // The crate is 1 m wide around the guard at x = 5 and well away from the zone, so the solid
    // pair can be judged on its own.
    BoxCollider& crate = MakeBox("Crate", {5, 1, 0}, {1, 1, 1});
    crate.GetGameObject().AddComponent<TriggerLog>();
    zone->GetGameObject().AddComponent<SphereCollider>();  // inside its own trigger
    FixedStep();
    EXPECT_TRUE(TakeReports().empty()) << "the guard stands in a crate, neither is a trigger";
}

// Switches the guard's collider off when it enters, and throws on stay.
class Trap final : public Behaviour {
public:
    Ref<Collider> victim;
    void OnTriggerEnter(Collider&) override {
        // The reference is looked up on each enter, and an empty one is skipped. The hook runs for
        // every collider that enters; once the victim is off, further calls leave it off.
        if (Collider* v = victim.Get()) {
            v->SetEnabled(false);
        }
    }
    void OnTriggerStay(Collider&) override { throw std::runtime_error("jammed"); }
};

TEST_F(Triggers, AReportThatSwitchesAColliderOffOrThrowsSpoilsNothingElse) {
    SphereCollider& sensor = Make<SphereCollider>("Sensor", {0, 1, 0});
    sensor.GetGameObject().AddComponent<TriggerLog>();
    // A trap over the zone, the guard and the sensor; made last, so its
    // pairs are reported after the zone's.
    BoxCollider& trapZone = MakeBox("Trap", {0, 1, 0}, {4, 2, 4});
    trapZone.SetIsTrigger(true);
    trapZone.GetGameObject().AddComponent<Trap>().victim = guard;
    MoveGuard({0, 1, 0});
    // The capture starts before the first step so that no error from a hook is missed.
    LogCapture log;
    FixedStep();
    const Log first = TakeReports();
    // The zone enters the guard, then the trap's first enter switches the
    // guard off: that pair exits at once, and the guard's pair with the trap
    // (later in the step) is not entered.
    const auto count = [](const Log& l, const char* entry) {
        return std::count(l.begin(), l.end(), entry);
    };
    EXPECT_EQ(count(first, "Zone:Enter:Guard"), 1);
    EXPECT_EQ(count(first, "Zone:Exit:Guard"), 1);
    EXPECT_EQ(count(first, "Guard:Exit:Zone"), 1);
    EXPECT_EQ(count(first, "Guard:Enter:Trap"), 0);
    // The sensor's pair with the trap is still entered, so switching the guard off cancels the
    // guard's pairs alone.
    EXPECT_EQ(count(first, "Sensor:Enter:Trap"), 1);

    FixedStep();
    const Log second = TakeReports();
    // With the guard off, the trap stays paired with the zone and the sensor. Its hook throws once
    // for each of them, which makes two errors, and the exception does not escape from the step.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "one per stay report that threw";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OnTriggerStay of a component on 'Trap' threw"));
    EXPECT_EQ(count(second, "Sensor:Stay:Trap"), 1) << "the other side is still told";
    EXPECT_EQ(count(second, "Zone:Stay:Trap"), 1);
}

// Destroys its victim's object at once on the first enter.
class Crusher final : public Behaviour {
public:
    Ref<GameObject> victim;
    void OnTriggerEnter(Collider&) override {
        // The destruction happens inside the report, while the step still has a pair with the
        // victim ahead of it. In the test below this hook runs once, because that pair disappears
        // together with the guard.
        GetGameObject().GetWorld().DestroyImmediate(victim.Get());
    }
};

TEST_F(Triggers, AnObjectDestroyedByAReportLeavesTheRestOfTheStepSound) {
    // Pairs in id order: zone-guard, zone-crusher, guard-crusher. The
    // crusher's enter with the zone destroys the guard before the last pair.
    BoxCollider& crusher = MakeBox("Crusher", {0, 1, 0}, {1, 1, 1});
    crusher.SetIsTrigger(true);
    crusher.GetGameObject().AddComponent<Crusher>().victim = &guard->GetGameObject();
    MoveGuard({0, 1, 0});
    FixedStep();
    // The crusher has no log, so its own side is missing here. The zone hears of the crusher
    // first; then the crusher's hook destroys the guard, which sends the zone its exit at once.
    // The guard's log is gone by then and adds nothing.
    EXPECT_EQ(TakeReports(), (Log{"Zone:Enter:Guard", "Guard:Enter:Zone", "Zone:Enter:Crusher",
                                  "Zone:Exit:Guard"}));
    // Of the three pairs the one between zone and crusher is left; both pairs with the guard are
    // gone.
    EXPECT_EQ(PhysicsWorld::Of(world).TriggerPairCount(), 1u);
}

}  // namespace
}  // namespace engine
