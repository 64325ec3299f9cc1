/*
 * Checks when a world calls component hooks, and when objects and components wake, go inactive and
 * disappear. The tests build objects in the fixture's world, drive time by hand with Step or
 * RunFrames, and compare a shared call log, filled by Recorder components with entries such as
 * "a:Awake", against an exact sequence. Small local behaviours that spawn, throw or kill from
 * Update disturb a pass while it is running. Where an object may be gone at the time of a check,
 * the test asks a Ref taken beforehand instead of the plain reference.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

namespace engine {
namespace {

using test::CallLog;
using test::Recorder;
using Log = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
    // The log outlives a single test, so entries left by an earlier one would break the exact
    // comparisons.
    void SetUp() override { CallLog().clear(); }

    // The calls recorded so far whose hook is one of `hooks`.
    static Log Only(std::initializer_list<std::string_view> hooks) {
        Log out;
        for (const auto& entry : CallLog()) {
            // Entries read "label:hook". The part after the first colon is compared whole, so
            // asking for "Update" does not pick up "a:LateUpdate". With no colon, npos + 1 wraps
            // to 0 and the whole entry is compared.
            const auto hook = std::string_view(entry).substr(entry.find(':') + 1);
            for (auto h : hooks) {
                if (hook == h) {
                    // Log order is kept, whatever the order in `hooks`. The inner loop does not
                    // stop at a match, so a hook named twice would list its entry twice.
                    out.push_back(entry);
                }
            }
        }
        return out;
    }

    // Made anew for each test, before SetUp runs, so anything logged while it is constructed is
    // cleared as well.
    World world;
};

TEST_F(Lifecycle, AddComponentOnActiveObjectAwakesAndEnablesAtOnce) {
    GameObject& o = world.CreateGameObject("o");
    o.AddComponent<Recorder>("a");
    // No Step has run yet, so both calls must have come from inside AddComponent.
    EXPECT_EQ(CallLog(), (Log{"a:Awake", "a:OnEnable"}));
    world.Step(1.0f / 30);
    // Start waits for the first frame and then comes ahead of the per-frame calls of that same
    // frame.
    EXPECT_EQ(Only({"Start", "Update", "LateUpdate"}),
              (Log{"a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(Lifecycle, ExecutionOrderSortsAwakeStartAndUpdateOfAConstructedTree) {
    Scene& scene = world.CreateScene("s");
    // Components added to a deferred object get no hooks until FinishConstruction, which can then
    // sort the whole tree at once.
    GameObject& root = world.CreateDeferred("root", scene);
    GameObject& child = world.CreateDeferred("child", scene, &root);
    // The orders are added as 100, 0, -100, -15 across parent and child, so neither the order of
    // adding nor a walk from parent to child would give the expected sequence.
    root.AddComponent<Recorder>("late", 100);
    root.AddComponent<Recorder>("plain", 0);
    child.AddComponent<Recorder>("first", -100);
    child.AddComponent<Recorder>("early", -15);
    EXPECT_TRUE(CallLog().empty()) << "nothing runs while the tree is being built";

    // Only the root is handed over; the child's components must wake through it.
    GameObject* roots[] = {&root};
    world.FinishConstruction(roots);
    EXPECT_EQ(Only({"Awake"}), (Log{"first:Awake", "early:Awake", "plain:Awake", "late:Awake"}));
    EXPECT_TRUE(Only({"Start"}).empty()) << "every creation step precedes any Start";

    world.Step(1.0f / 30);
    EXPECT_EQ(Only({"Start"}), (Log{"first:Start", "early:Start", "plain:Start", "late:Start"}));
    EXPECT_EQ(Only({"Update"}),
              (Log{"first:Update", "early:Update", "plain:Update", "late:Update"}));
}

// A component that makes another object during its Update.
class Spawner : public Behaviour {
protected:
    void Update() override {
        // Spawns once. Another object on the second frame would add its own "new:" entries to the
        // log.
        if (!spawned_) {
            spawned_ = true;
            GameObject::Create("spawned").AddComponent<Recorder>("new");
        }
    }

private:
    bool spawned_ = false;
};

TEST_F(Lifecycle, ObjectMadeDuringUpdateStartsBeforeItsFirstUpdate) {
    world.CreateGameObject("spawner").AddComponent<Spawner>();
    world.Step(1.0f / 30);
    // Made in Update: awake at once, started before its first per-frame call
    // (LateUpdate of the same frame), first Update on the next frame.
    EXPECT_EQ(CallLog(), (Log{"new:Awake", "new:OnEnable", "new:Start", "new:LateUpdate"}));
    world.Step(1.0f / 30);
    // The log was not cleared between the frames, so a single entry also shows that the first
    // frame made no Update call.
    EXPECT_EQ(Only({"Update"}), (Log{"new:Update"}));
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilFirstActivation) {
    GameObject& o = world.CreateGameObject("o");
    // Must come before AddComponent, which would otherwise awake the component at once.
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>("a");
    world.Step(1.0f / 30);
    EXPECT_TRUE(CallLog().empty());
    o.SetActive(true);
    EXPECT_EQ(CallLog(), (Log{"a:Awake", "a:OnEnable"}));
    world.Step(1.0f / 30);
    EXPECT_EQ(r.updates, 1);
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButNeitherEnablesNorUpdates) {
    GameObject& o = world.CreateGameObject("o");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>("a");
    // Disabled while the object is still inactive, so activation already finds the behaviour off.
    // Awake needs just an active object; OnEnable, Start and Update need the behaviour enabled
    // too.
    r.SetEnabled(false);
    o.SetActive(true);
    world.Step(1.0f / 30);
    EXPECT_EQ(CallLog(), (Log{"a:Awake"}));
    r.SetEnabled(true);
    world.Step(1.0f / 30);
    // The log still holds the first frame, so the single "a:Awake" shows that enabling later does
    // not awake again.
    EXPECT_EQ(Only({"Awake", "OnEnable", "Start", "Update"}),
              (Log{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
}

TEST_F(Lifecycle, DeactivatingParentDisablesSubtreeAndReactivatingDoesNotAwakeAgain) {
    GameObject& parent = world.CreateGameObject("p");
    GameObject& child = world.CreateGameObject("c");
    child.GetTransform().SetParent(&parent.GetTransform());
    auto& r = child.AddComponent<Recorder>("a");
    world.Step(1.0f / 30);
    // Drops the calls of creation and the first frame, so that an Awake or Start found later would
    // be a repeated one.
    CallLog().clear();

    parent.SetActive(false);
    // The child's own flag is untouched; what changes is the state it gets through its parent.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(CallLog(), (Log{"a:OnDisable"}));
    world.Step(1.0f / 30);
    EXPECT_EQ(r.updates, 1);

    parent.SetActive(true);
    world.Step(1.0f / 30);
    EXPECT_EQ(Only({"Awake", "OnEnable", "OnDisable", "Start", "Update"}),
              (Log{"a:OnDisable", "a:OnEnable", "a:Update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadEmptyAfter) {
    GameObject& o = world.CreateGameObject("o");
    GameObject& child = world.CreateGameObject("child");
    child.GetTransform().SetParent(&o.GetTransform());
    auto& r = o.AddComponent<Recorder>("a");
    // Taken before Destroy, because o, child and r dangle once the frame has ended.
    Ref<GameObject> objectRef(o);
    Ref<GameObject> childRef(child);
    Ref<Recorder> componentRef(r);

    world.Destroy(&o);
    EXPECT_TRUE(objectRef) << "still there until the end of the frame";
    // The mark is set at once on the object and its subtree, although the removal waits for the
    // end of the frame.
    EXPECT_TRUE(o.IsDestroying());
    EXPECT_TRUE(child.IsDestroying());
    world.Step(1.0f / 30);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    // Get returns null for a gone target, where dereferencing the ref would throw.
    EXPECT_EQ(componentRef.Get(), nullptr);
    // It still ran its frame, then was disabled and destroyed.
    EXPECT_EQ(Only({"Update", "OnDisable", "OnDestroy"}),
              (Log{"a:Update", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(Lifecycle, DestroyWithDelayWaitsForScaledTime) {
    GameObject& o = world.CreateGameObject("o");
    Ref<GameObject> ref(o);
    world.Destroy(&o, 0.5f);
    // A delay of 0.5 s is 15 frames of 1/30 s. Looking after 14 and after 16 frames leaves room
    // for float rounding on both sides.
    world.RunFrames(14, 1.0f / 30);  // 0.4667 s
    EXPECT_TRUE(ref);
    world.RunFrames(2, 1.0f / 30);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsTheObject) {
    GameObject& o = world.CreateGameObject("o");
    auto& r = o.AddComponent<Recorder>("a");
    Ref<Recorder> ref(r);
    world.Destroy(&r);
    world.Step(1.0f / 30);
    EXPECT_FALSE(ref);
    // The object's own list must drop the component too, not just the ref.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(o.Components().size(), 1u) << "only the transform is left";
}

TEST_F(Lifecycle, DestroyingTheTransformAloneIsRefused) {
    LogCapture log;
    GameObject& o = world.CreateGameObject("box");
    world.Destroy(&o.GetTransform());
    world.Step(1.0f / 30);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "transform of 'box'"));
    // Still valid after a full frame, so the request was dropped and not merely postponed.
    EXPECT_EQ(&o.GetTransform().GetGameObject(), &o);
}

TEST_F(Lifecycle, OnDestroyRunsOnlyForComponentsThatWereAwake) {
    GameObject& o = world.CreateGameObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>("sleeper");
    world.Destroy(&o);
    world.Step(1.0f / 30);
    // An empty log rules out OnDisable as well as OnDestroy for a component that never awoke.
    EXPECT_TRUE(CallLog().empty());
}

// Throws from Update; the frame must go on for the others.
class Thrower : public Behaviour {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    LogCapture log;
    world.CreateGameObject("bad").AddComponent<Thrower>();
    // Order 10 puts this Update behind the throwing one, so it is reached only if the pass goes on
    // after the exception.
    auto& r = world.CreateGameObject("good").AddComponent<Recorder>("good", 10);
    world.Step(1.0f / 30);
    EXPECT_EQ(r.updates, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Update of a component on 'bad' threw: boom"));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    auto& r = world.CreateGameObject("o").AddComponent<Recorder>("a");
    world.RunFrames(30, 1.0f / 30);  // one second at 0.02 s steps
    // 1 s / 0.02 s = 50 steps over 30 frames, about 1.67 a frame, so the steps do not match the
    // frames one to one.
    EXPECT_EQ(r.fixedUpdates, 50);
    world.GetClock().SetTimeScale(0);
    world.RunFrames(30, 1.0f / 30);
    // The counters are totals over both runs: fixed steps stay at 50 while updates reach 30 + 30 =
    // 60.
    EXPECT_EQ(r.fixedUpdates, 50);
    EXPECT_EQ(r.updates, 60) << "per-frame updates go on at time scale 0";
    EXPECT_EQ(world.GetClock().DeltaTime(), 0.0f);
}

// Disables or destroys another component in its Update.
class Killer : public Behaviour {
public:
    std::function<void()> action;
    // Runs ahead of the victim's order 5, although the victim was added first.
    int ExecutionOrder() const override { return -1; }

protected:
    void Update() override {
        if (action) {
            // The member is emptied before the call, so an action set by the test runs in one
            // frame only.
            std::exchange(action, nullptr)();
        }
    }
};

TEST_F(Lifecycle, ComponentDisabledOrDestroyedEarlierInThePassDoesNotUpdate) {
    GameObject& o = world.CreateGameObject("o");
    auto& victim = o.AddComponent<Recorder>("victim", 5);
    auto& killer = o.AddComponent<Killer>();
    world.Step(1.0f / 30);
    // Both ran with no action set. The later checks build on this count of 1, hence the ASSERT.
    ASSERT_EQ(victim.updates, 1);

    killer.action = [&] { victim.SetEnabled(false); };
    world.Step(1.0f / 30);
    // The victim was enabled when the frame began, so the pass must look at its state again when
    // its turn comes.
    EXPECT_EQ(victim.updates, 1);

    victim.SetEnabled(true);
    killer.action = [&] { world.DestroyImmediate(&victim); };
    // Needed because `victim` dangles as soon as the action has run within the Step.
    Ref<Recorder> ref(victim);
    world.Step(1.0f / 30);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, FindByNamePathTagAndType) {
    GameObject& root = world.CreateGameObject("Level");
    GameObject& guard = world.CreateGameObject("Guard");
    guard.GetTransform().SetParent(&root.GetTransform());
    guard.SetTag("AI");
    GameObject& hidden = world.CreateGameObject("Hidden");
    hidden.AddComponent<Recorder>("h");
    hidden.SetActive(false);

    EXPECT_EQ(world.Find("Guard"), &guard);
    EXPECT_EQ(world.Find("Level/Guard"), &guard);
    EXPECT_EQ(world.Find("/Level/Guard"), &guard);
    // A path is read from parent to child, so the reversed one matches nothing.
    EXPECT_EQ(world.Find("Guard/Level"), nullptr);
    EXPECT_EQ(world.Find("Hidden"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(world.FindWithTag("AI"), &guard);
    EXPECT_EQ(world.FindGameObjectsWithTag("AI").size(), 1u);
    // The one Recorder sits on the inactive object, so it is found only when the argument asks for
    // inactive ones too.
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 1u);
}

TEST_F(Lifecycle, PersistentObjectsSurviveUnloadingTheirFormerScene) {
    Scene& level = world.CreateScene("Level");
    GameObject& keeper = world.CreateGameObject("Keeper", &level);
    GameObject& temp = world.CreateGameObject("Temp", &level);
    Ref<GameObject> keeperRef(keeper), tempRef(temp);
    // Moves the object out of `level` into the persistent scene, which is why the unloading below
    // does not reach it.
    world.DontDestroyOnLoad(keeper);
    EXPECT_TRUE(keeper.GetScene()->IsPersistent());
    world.UnloadScene(level);
    EXPECT_TRUE(keeperRef);
    // No Step has run since UnloadScene, so the scene's objects go at once and `temp` dangles from
    // here on.
    EXPECT_FALSE(tempRef);
    EXPECT_EQ(world.SceneCount(), 0u) << "the persistent scene is not counted";
    EXPECT_EQ(world.Find("Keeper"), &keeper);
}

TEST_F(Lifecycle, ReparentingIntoAnInactiveParentDisables) {
    GameObject& off = world.CreateGameObject("off");
    off.SetActive(false);
    GameObject& o = world.CreateGameObject("o");
    o.AddComponent<Recorder>("a");
    CallLog().clear();
    o.GetTransform().SetParent(&off.GetTransform());
    EXPECT_FALSE(o.ActiveInHierarchy());
    // The call comes from inside SetParent, with no Step, and although the object's own active
    // flag was never changed.
    EXPECT_EQ(CallLog(), (Log{"a:OnDisable"}));
}

}  // namespace
}  // namespace engine
