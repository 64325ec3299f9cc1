// The noise rings and the noise bait: which noises show a ring and which are
// heard, the ring's pose, growth and fade, the pool that reuses finished
// rings, the footsteps' carrier, and a bait that keeps making noise and
// alerts on every guard's touch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "game/ai/security/BaitNoise.h"
#include "game/ai/security/NoiseViz.h"
#include "game/ai/security/SecurityManager.h"
#include "game/ai/security/SonicManager.h"
#include "game/framework/audio/INoiseEmitter.h"
#include "game/world/environment/doors/DoorBase.h"
#include "game/world/visibility/VisibleObject.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

using character_test::FramesIn;
using character_test::kFrame;

// Drives the noise manager in a small world with one guard listening two units from the place
// where most noises are made, and checks who hears a noise, what ring it leaves and how a bait
// spends itself. A noise goes through the manager's table, which decides on its own whether guards
// are told and whether a ring is shown; the guards' signals feed one shared counter, while rings
// are counted by searching the world. Finished rings go inactive into a static pool, so tests tell
// live rings from all rings. The bait tests build on the same fixture, adding a security manager
// whose alert level they read. Where time matters, frames are run by hand.
class Rings : public AIFixture {
protected:
    Rings() {
        WallAndRoom();
        MakeUpdater();
        manager = &Make("Sonic").AddComponent<SonicManager>();
        // The table is sized before rows are written, because tests set rows by plain index from 3
        // to 9. Rows left alone keep their default values.
        manager->Config.assign(11, SonicConfig{});
        // Kind 4: heard, no ring; 5: heard and a ring; 8: a ring, not heard; 9: neither.
        manager->Config[4] = {4.0f, 10.0f, SonicEvent::DoorNoise, true, false};
        manager->Config[5] = {4.0f, 10.0f, SonicEvent::GunNoise, true, true};
        manager->Config[8] = {4.0f, 10.0f, SonicEvent::BaltNoise, false, true};
        manager->Config[9] = {4.0f, 10.0f, SonicEvent::VaseNoise, false, false};
        manager->TrackPrefab = engine::Resources::Load<engine::Template>("Prefabs/NoiseRing");
        guard = &MakeGuard({{9, 0, 2}, "Listener"});
        // Both sensor signals raise the same counter, so a test asks how many times a guard
        // noticed something, not which signal told it. With one guard in the world, a heard noise
        // is expected to count exactly once.
        hub->OnSonicSensorUp.Add(*manager,
                                 [this](AIAgent*, engine::GameObject*, float) { ++heard; });
        hub->OnSonicSensorTriggered.Add(*manager,
                                        [this](AIAgent*, engine::GameObject*, float) { ++heard; });
        Frames(2);
    }
    engine::GameObject& Source(const engine::Vector3& at, const std::string& name = "Source") {
        engine::GameObject& object = Make(name);
        object.GetTransform().SetPosition(at);
        return object;
    }
    // Includes inactive objects, so rings resting in the pool are counted too. Comparing this with
    // the active count shows whether a noise reused a ring or made a new one.
    [[nodiscard]] std::vector<NoiseViz*> AllRings() const {
        return world.FindObjectsOfType<NoiseViz>(true);
    }
    [[nodiscard]] std::size_t ActiveRings() const {
        return world.FindObjectsOfType<NoiseViz>(false).size();
    }
    // A camera 12 m above (7, 0, 2) looking straight down.
    void LookDown() {
        engine::GameObject& eye = Make("Eye");
        eye.GetTransform().SetPosition({7, 12, 2});
        eye.GetTransform().SetEulerAngles({90, 0, 0});
        eye.AddComponent<engine::Camera>();
    }

    SonicManager* manager = nullptr;
    AIGuardController* guard = nullptr;
    int heard = 0;
};

// The two flags are tried in their four combinations, so neither can be derived from the other. No
// frame runs between emitting and checking: hearing and showing must both happen inside the call.
TEST_F(Rings, WhetherANoiseIsHeardAndWhetherItShowsARingAreTheTablesOwnChoices) {
    struct Case {
        const char* name;
        SonicEvent kind;
        bool heard;
        bool ring;
    };
    const std::vector<Case> cases = {
        {"heard, no ring", SonicEvent::DoorNoise, true, false},
        {"heard and a ring", SonicEvent::GunNoise, true, true},
        {"a ring nobody hears", SonicEvent::BaltNoise, false, true},
        {"neither", SonicEvent::VaseNoise, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard = 0;
        // Rings of earlier cases are still active, since no time passes in the loop. The check is
        // therefore on the difference: the third case starts with one ring and must end with two.
        const std::size_t before = ActiveRings();
        SonicManager::EmitNoise(Source({7, 0, 2}), c.kind);
        EXPECT_EQ(heard, c.heard ? 1 : 0);
        EXPECT_EQ(ActiveRings(), before + (c.ring ? 1u : 0u));
    }
}

TEST_F(Rings, ANoiseThePlayerCanSeeShowsNoRing) {
    struct Case {
        const char* name;
        int visible;  // 0 none, 1 shown, 2 hidden
        bool onParent;
        bool ring;
    };
    const std::vector<Case> cases = {
        {"no visible part", 0, false, true},        {"shown to the player", 1, false, false},
        {"hidden from the player", 2, false, true}, {"a shown parent", 1, true, false},
        {"a hidden parent", 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& source = Source({7, 0, 2});
        // The visible part sits either on the source itself or on its parent, and the same code
        // below dresses whichever was chosen. The parent cases show that the search goes up from
        // the source.
        engine::GameObject& holder = c.onParent ? Make("Holder") : source;
        if (c.onParent) {
            source.GetTransform().SetParent(&holder.GetTransform());
        }
        if (c.visible != 0) {
            // A new visible part counts as shown until it is hidden, which is what the "shown"
            // cases rely on.
            auto& part = holder.AddComponent<VisibleObject>();
            if (c.visible == 2) {
                part.HideImmediate();
            }
        }
        const std::size_t before = ActiveRings();
        // Asks for the track directly, so the noise table has no say and visibility alone decides
        // whether a ring appears.
        SonicManager::MakeTrack(source);
        EXPECT_EQ(ActiveRings(), before + (c.ring ? 1u : 0u));
    }
}

TEST_F(Rings, ARingLiesFlatAtTheSourceTurnedAsItsCharacterAndDropsToTheFloorOnItsFirstFrame) {
    // The hand is turned 45 degrees on a guard turned 30, so its world turn is 75. The ring must
    // follow the character's 30, which makes the two sources of rotation easy to tell apart.
    engine::GameObject& hand = Make("Hand", &guard->GetGameObject());
    hand.GetTransform().SetLocalPosition({0, 1.2f, 0.3f});
    hand.GetTransform().SetLocalEulerAngles({0, 45, 0});
    guard->GetTransform().SetEulerAngles({0, 30, 0});
    // Hides the guard through the part it already has, or through a new one. A shown parent would
    // suppress the ring, and the test would have nothing to measure.
    auto* part = guard->GetGameObject().GetComponent<VisibleObject>();
    (part != nullptr ? *part : guard->GetGameObject().AddComponent<VisibleObject>())
        .HideImmediate();  // out of the player's sight
    SonicManager::MakeTrack(hand);
    ASSERT_EQ(AllRings().size(), 1u);
    NoiseViz& ring = *AllRings().front();
    const engine::Transform& pose = ring.GetTransform();
    EXPECT_NEAR(engine::Vector3::Distance(pose.Position(), hand.GetTransform().Position()), 0.0f,
                1e-4f);
    // The expected angles go through the same quaternion conversion as the ring's. At a pitch of
    // 90 degrees one rotation has many Euler forms, so writing the angles as 90 and 30 could fail
    // on a correct pose.
    const engine::Vector3 expected =
        (engine::Quaternion::Euler(0, 30, 0) * engine::Quaternion::Euler(90, 0, 0)).EulerAngles();
    EXPECT_NEAR(pose.EulerAngles().x, expected.x, 0.01f) << "the character's turn, laid flat";
    EXPECT_NEAR(pose.EulerAngles().y, expected.y, 0.01f);
    // A ring is born with no size, and it still hangs at hand height until its first frame has
    // run.
    EXPECT_EQ(pose.LocalScale().x, 0.0f);
    Frames(1);
    EXPECT_NEAR(pose.Position().y, NoiseViz::kFloorHeight, 1e-5f) << "a new ring ends on the floor";
    EXPECT_NEAR(pose.Position().x, hand.GetTransform().Position().x, 1e-4f);
}

TEST_F(Rings, ARingOnScreenGrowsAndFadesOverItsLifetimeAndOffScreenKeepsItsLastLook) {
    struct Case {
        const char* name;
        bool camera;
        float scale;  // after 1 s of a 2 s life with radius 3 (linear curves)
    };
    // The order matters: the camera made for the second case is not removed, so the off-screen
    // case has to come first. Half of a two-second life with linear curves gives half of radius 3,
    // which is 1.5, and an alpha of 0.5.
    const std::vector<Case> cases = {{"off screen", false, 0.0f}, {"on screen", true, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.camera) {
            LookDown();
        }
        engine::GameObject& source = Source({7, 0, 2});
        SonicManager::MakeTrack(source);
        std::vector<NoiseViz*> rings = AllRings();
        NoiseViz* ring = nullptr;
        for (NoiseViz* each : rings) {
            // The first case's ring is still active when the second case runs, but its clock
            // stands at about one second. An untouched clock on an active object picks out the new
            // ring.
            if (each->Dt == 0.0f && each->GetGameObject().ActiveSelf()) {
                ring = each;
            }
        }
        ASSERT_NE(ring, nullptr);
        // Start and Step are called by hand and no world frame runs in the loop, so the ring's age
        // comes from these steps alone: ten times 0.1 s.
        ring->Start();
        for (int i = 0; i < 10; ++i) {
            ring->Step(0.1f);
        }
        ring->Step(0.0f);  // the look of Dt = 1 s
        EXPECT_NEAR(ring->GetTransform().LocalScale().x, c.scale, 1e-4f);
        const auto* renderer = ring->GetGameObject().GetComponent<engine::Renderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->SharedMaterial(), nullptr);
        // Off screen the look is not refreshed, so the alpha is checked just for the case with a
        // camera.
        if (c.camera) {
            EXPECT_NEAR(renderer->SharedMaterial()->GetColor(NoiseViz::kTintColor).a, 0.5f, 1e-4f);
        }
        world.Destroy(&source);
    }
}

TEST_F(Rings, FifteenQuickNoisesMakeFifteenRingsAndLaterNoisesReuseTheFinishedOnes) {
    // No frame runs between these noises, so no ring can finish and be reused. Fifteen noises must
    // therefore make fifteen separate objects.
    for (int i = 0; i < 15; ++i) {
        SonicManager::EmitNoise(Source({7, 0, 2}), SonicEvent::BaltNoise);
    }
    EXPECT_EQ(AllRings().size(), 15u);
    EXPECT_EQ(ActiveRings(), 15u);
    Frames(FramesIn(2.5f));  // longer than a ring's two seconds
    EXPECT_EQ(ActiveRings(), 0u);
    EXPECT_EQ(SonicManager::TrackPool().size(), 15u);
    // Five more noises than the pool holds: the first fifteen drain it and the rest have to create
    // rings, which gives twenty in all and an empty pool.
    for (int i = 0; i < 20; ++i) {
        SonicManager::EmitNoise(Source({7, 0, 2}), SonicEvent::BaltNoise);
    }
    EXPECT_EQ(AllRings().size(), 20u) << "fifteen reused, five new";
    EXPECT_EQ(ActiveRings(), 20u);
    EXPECT_TRUE(SonicManager::TrackPool().empty());
    for (const NoiseViz* ring : AllRings()) {
        EXPECT_EQ(ring->Dt, 0.0f) << "a reused ring starts its life again";
    }
}

// The pool is reached through the class, not through a manager object, so it could outlast the
// world objects it refers to. A ring left in it from an earlier level must not be handed out
// again.
TEST_F(Rings, ANewManagerForgetsTheRingsOfTheLevelBefore) {
    SonicManager::EmitNoise(Source({7, 0, 2}), SonicEvent::BaltNoise);
    Frames(FramesIn(2.5f));
    ASSERT_EQ(SonicManager::TrackPool().size(), 1u);
    // The old manager is removed at once, before the new one is added, so the two never exist side
    // by side. The check below covers the pair of steps together.
    world.DestroyImmediate(&manager->GetGameObject());
    manager = &Make("Sonic 2").AddComponent<SonicManager>();
    EXPECT_TRUE(SonicManager::TrackPool().empty());
}

TEST_F(Rings, WithoutATemplateOrARendererARingIsAWarning) {
    {
        // Without a template there is nothing to make a ring from: the request ends in a warning
        // that names the field, and no ring appears.
        manager->TrackPrefab.reset();
        engine::LogCapture capture;
        SonicManager::MakeTrack(Source({7, 0, 2}));
        EXPECT_EQ(ActiveRings(), 0u);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "TrackPrefab"));
    }
    // This ring is built by hand without a renderer. The warning carries the object's name, so the
    // faulty object can be found in a scene.
    engine::GameObject& bare = Make("Bare ring");
    auto& viz = bare.AddComponent<NoiseViz>();
    engine::LogCapture capture;
    Frames(1);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Bare ring"));
    // The life is cut short so that a few frames are enough. Lacking a renderer must not stop the
    // clock, or the object would stay active for good.
    viz.Duration = 0.05f;
    Frames(3);
    EXPECT_FALSE(bare.ActiveSelf()) << "it still times out into the pool";
}

TEST_F(Rings, FootstepsAreCarriedByTheManagerWhileItExists) {
    ASSERT_EQ(INoiseEmitter::Instance(), manager);
    // Row 3 is filled in here because the fixture leaves it at its defaults. The step kind given
    // to the interface has to end up at the running noise of this table to be heard.
    manager->Config[3] = {4.0f, 10.0f, SonicEvent::PlayerRun, true, false};
    INoiseEmitter::Instance()->EmitNoise(Source({7, 0, 2}), StepNoise::PlayerRun);
    EXPECT_EQ(heard, 1);
    world.DestroyImmediate(&manager->GetGameObject());
    // The shared emitter becomes null when the manager goes, so code that makes footsteps must be
    // ready for a null instance.
    EXPECT_EQ(INoiseEmitter::Instance(), nullptr);
}

TEST_F(Rings, ADoorMovedByThePlayerIsHeardAndOneMovedByAGuardIsItsOwnKind) {
    // The guard's door noise is made silent to guards while the ordinary door noise stays heard. A
    // count of 0 for a guard's opening thus proves that it used its own kind; the ordinary one
    // would have counted 1.
    manager->Config[7] = {4.0f, 10.0f, SonicEvent::GuardDoorNoise, false, false};
    engine::GameObject& object = Source({7, 0, 2}, "Door");
    // The object stays inactive until its leaf is assigned, so the door first becomes active with
    // the leaf in place.
    object.SetActive(false);
    engine::GameObject& leaf = Make("Leaf", &object);
    auto& door = object.AddComponent<Ostrel::Environment::Doors::DoorBase>();
    door.Leaf = engine::Ref<engine::GameObject>(leaf);
    object.SetActive(true);
    Frames(1);
    struct Case {
        const char* name;
        bool open;
        bool byAI;
        int heard;
    };
    // The cases share one door and must run in this order. It starts closed, is opened, closed and
    // opened again by a guard, so the last request finds it open already and moves nothing.
    const std::vector<Case> cases = {
        {"the player opens it", true, false, 1},
        {"the player closes it", false, false, 1},
        {"a guard opens it: a noise guards do not hear", true, true, 0},
        {"asked to stay open: no movement, no noise", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard = 0;
        door.SetOpen(c.open, false, c.byAI);
        EXPECT_EQ(heard, c.heard);
    }
    heard = 0;
    door.OnLoad();
    EXPECT_EQ(heard, 0) << "a restore that finds the door as it was makes no noise";
}

// ---- the bait ----

class Bait : public Rings {
protected:
    Bait() {
        security = &Make("Security").AddComponent<SecurityManager>();
        // Outflow is off and a guard's touch is worth 0.1, so the touch test can expect the plain
        // running sums 0.1 and 0.2.
        security->EnableOutflow = false;
        security->GuardDetectBaitAlert.Alert = 0.1f;
        Frames(1);
    }
    // The timings are set after the component is added but before a frame runs. The returned
    // reference is good only while the bait lives, so tests that outlast it hold a Ref instead.
    BaitNoise& MakeBait(float duration, float interval, float delay, float deactivation) {
        engine::GameObject& object = Source({7, 0, 2}, "Bait");
        auto& bait = object.AddComponent<BaitNoise>();
        bait.Duration = duration;
        bait.Interval = interval;
        bait.Delay = delay;
        bait.DeactivationTime = deactivation;
        return bait;
    }
    SecurityManager* security = nullptr;
};

TEST_F(Bait, ItMakesANoiseEveryIntervalAfterItsDelayThenGoes) {
    // In the fixture's table the bait's noise shows a ring but is not heard. Making it heard lets
    // the shared counter count the bait's noises.
    manager->Config[8].UsesAI = true;
    engine::LogCapture capture;
    const engine::Ref<BaitNoise> bait(MakeBait(1.0f, 0.25f, 0.5f, 0.0f));
    struct Mark {
        float seconds;
        int noises;
        bool alive;
    };
    // Noises at 0.5, 0.75, 1.0 and 1.25 s; the bait is taken at 1.5 s.
    const std::vector<Mark> marks = {
        {0.4f, 0, true}, {0.6f, 1, true}, {1.1f, 3, true}, {1.4f, 4, true}, {1.7f, 4, false}};
    float time = 0.0f;
    // Time runs on from mark to mark, so the marks have to be in rising order. They lie between
    // the events, not on them, which leaves room for rounding to whole frames. The duration counts
    // from the end of the delay: 0.5 + 1.0 = 1.5 s, and no fifth noise is made at that moment.
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.seconds);
        while (time < mark.seconds) {
            Frames(1);
            time += kFrame;
        }
        EXPECT_EQ(heard, mark.noises);
        EXPECT_EQ(bait.IsAlive(), mark.alive);
    }
    // This bait has no animator to play a take, which is warned about; it is still removed.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Animator"));
}

TEST_F(Bait, AnIntervalOfNoTimeIsAWarningAndOneNoiseNotANoiseEveryFrame) {
    manager->Config[8].UsesAI = true;
    engine::LogCapture capture;
    // The duration of five seconds is far longer than the one second that is run, so the bait's
    // end here comes from the zero interval and not from its time running out.
    const engine::Ref<BaitNoise> bait(MakeBait(5.0f, 0.0f, 0.0f, 0.0f));
    Frames(FramesIn(1.0f));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(bait.IsAlive()) << "then taken at once";
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Interval"));
}

TEST_F(Bait, EveryGuardTouchRaisesTheAlertAndOthersDoNot) {
    // The delay of 100 seconds keeps the bait from making noise or ending by itself, so touches
    // are the only events under test.
    BaitNoise& bait = MakeBait(0.0f, 1.0f, 100.0f, 5.0f);
    CharacterController& player = MakePlayer({6, 0, 2});
    AIGuardController& dead = MakeGuard({{6, 0, 3}, "Dead"});
    AIGuardController& stunned = MakeGuard({{6, 0, 4}, "Stunned"});
    Frames(1);
    // The flags are set directly on guards that keep their controller and collider, so nothing but
    // the state tells them from the guard that counts.
    dead.GetGameObject().GetComponent<CharacterController>()->Dead = true;
    stunned.GetGameObject().GetComponent<CharacterController>()->Stunned = true;
    engine::GameObject& crate = Make("Crate");
    crate.AddComponent<engine::BoxCollider>();
    struct Case {
        const char* name;
        engine::GameObject* toucher;
        float alert;
    };
    // The level is not reset between cases, so the touchers that must not count come first and
    // have to leave it at zero. The guard then brings it to 0.1, and his second touch to 0.2: a
    // repeat is not ignored.
    const std::vector<Case> cases = {
        {"the player", &player.GetGameObject(), 0.0f},
        {"a dead guard", &dead.GetGameObject(), 0.0f},
        {"a stunned guard", &stunned.GetGameObject(), 0.0f},
        {"a crate", &crate, 0.0f},
        {"a guard", &guard->GetGameObject(), 0.1f},
        {"the same guard again", &guard->GetGameObject(), 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* collider = c.toucher->GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        // The touch is delivered by a direct call, so no physics step or exact placement is
        // needed.
        bait.OnTriggerEnter(*collider);
        EXPECT_NEAR(security->PreAlertLevel, c.alert, 1e-6f);
    }
}

TEST_F(Bait, TheTemplatesTakeAnimationRemovesTheBaitWhenItsNoiseIsSpentOrAGuardTookIt) {
    manager->Config[8].UsesAI = true;
    const auto prefab = engine::Resources::Load<engine::Template>("Prefabs/NoiseBait");
    ASSERT_NE(prefab, nullptr);
    struct Case {
        const char* name;
        bool touched;
        float aliveAt;  // seconds after it was placed
        float goneBy;
        int noises;  // made while alive
    };
    // Untouched: noises at 0.5 and 1.5 s, "Take" at 2.5 s, a half-second
    // take. Touched at once: "Take" one second later.
    const std::vector<Case> cases = {
        {"its noise spent", false, 2.8f, 3.3f, 2},
        {"a guard took it", true, 1.3f, 1.8f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture;
        engine::GameObject& made =
            engine::Instantiate(*prefab, {7, 0, 2}, engine::Quaternion::Identity());
        // Overrides the template's duration on this instance, before its first frame, so the
        // expected times do not depend on the value stored in the content.
        made.GetComponent<BaitNoise>()->Duration = 2.0f;
        // The bait destroys itself during the case, so its life is asked through a Ref; the plain
        // reference must not be used after that.
        const engine::Ref<engine::GameObject> bait(made);
        if (c.touched) {
            made.GetComponent<BaitNoise>()->OnTriggerEnter(
                *guard->GetGameObject().GetComponent<engine::Collider>());
        }
        heard = 0;
        float time = 0.0f;
        for (; time < c.aliveAt; time += kFrame) {
            Frames(1);
        }
        EXPECT_TRUE(bait.IsAlive());
        EXPECT_EQ(heard, c.noises);
        // The clock carries on from the first loop, so both limits are measured from the moment
        // the bait was placed.
        for (; time < c.goneBy; time += kFrame) {
            Frames(1);
        }
        EXPECT_FALSE(bait.IsAlive()) << "the take animation's end removes it";
        // The template brings what the bait needs, so this way out must not end in a warning like
        // that of the bare bait.
        EXPECT_FALSE(capture.Contains(engine::LogLevel::Warning, "BaitNoise"));
    }
}

}  // namespace
}  // namespace ai_test
