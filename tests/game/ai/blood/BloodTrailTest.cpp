/*
 * Tests three kinds of blood mark: the pool left under a dead body, footprints counted down once a
 * walker has touched a pool, and numbered tracks of spots that expire into a shared spare list.
 * Characters are built through the fixture, the world is advanced by frames or seconds, and the
 * results are looked up in the level by object name. Settings, templates and the track manager's
 * static data are shared state, so a test sets what it depends on before it acts. Loops over cases
 * destroy their clones at the end of a pass, because the next pass counts objects again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Instantiate.h"
#include "game/ai/blood/BloodEmitter.h"
#include "game/ai/blood/BloodFloor.h"
#include "game/ai/blood/BloodSpot.h"
#include "game/ai/tree_tasks/ReportTasks.h"
#include "game/characters/character/AnimationController.h"
#include "game/framework/audio/StepSound.h"
#include "tests/game/ai/blood/BloodTestSupport.h"

namespace {

using Ostrel::CharacterController;
using Ostrel::AI::Controller::BloodEmitter;

class BloodTrailTest : public blood_test::BloodFixture {
protected:
    // A guard with its blood emitter, facing +x at (2, 0, 3).
    CharacterController& Bleeder(const character_test::Build& build = {}) {
        CharacterController& character = MakeCharacter(build);
        character.GetTransform().SetPosition({2, 0, 3});
        // A yaw of 90 degrees turns local +z into world +x, so something 0.5 m ahead of the body
        // lies at x 2.5 while z stays 3.
        character.GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
        character.GetGameObject().AddComponent<BloodEmitter>();
        return character;
    }
    [[nodiscard]] static bool InStun(const CharacterController& character) {
        // Having no animator counts as not being in Stun, so callers can ask about a body whose
        // controller is missing without a check of their own.
        const engine::Animator* animator = character.GetAnimationController()->Animator();
        return animator != nullptr && animator->GetCurrentAnimatorStateInfo(0).IsName("Stun");
    }
};

// ---- the pool under a body ----

TEST_F(BloodTrailTest, APoolIsLeftOnlyAfterAnOrdinaryDeathHasLeftTheFall) {
    struct Case {
        const char* what;
        bool bloodSetting;
        bool silent;
        std::string controller;  // empty: an animator that never enters "Stun"
        bool pool;
    };
    // The first row is the baseline and each later row changes one condition of it, so a missing
    // pool can be traced to that condition alone.
    const std::vector<Case> cases = {
        {"an ordinary death with blood on", true, false, "Animation/Human", true},
        {"the setting Blood off", false, false, "Animation/Human", false},
        {"a silent kill", true, true, "Animation/Human", false},
        {"a body whose animator never enters Stun", true, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameSettings::Settings().Blood.SetValue(c.bloodSetting);
        character_test::Build build;
        build.controller = c.controller;
        CharacterController& body = Bleeder(build);
        Frames(1);
        body.IsSilentKill = c.silent;
        body.Kill(nullptr, true, true);

        bool sawStun = false;
        // The three seconds are stepped one frame at a time because the pool must be absent in
        // each frame of the fall; a single look at the end could not tell an early pool from a
        // timely one.
        for (int frame = 0; frame < character_test::FramesIn(3.0f); ++frame) {
            Frames(1);
            if (InStun(body)) {
                sawStun = true;
                EXPECT_TRUE(Made("Pool").empty()) << "no pool while the body still falls";
            }
        }
        // The check inside the loop proves nothing if Stun was not entered, so this pins that the
        // state was seen exactly when the case has a controller.
        EXPECT_EQ(sawStun, !c.controller.empty());
        const std::vector<std::string> pools = Made("Pool");
        // This must be an ASSERT, since First("Pool") is dereferenced below.
        ASSERT_EQ(pools.size(), c.pool ? 1u : 0u);
        if (c.pool) {
            // Half a metre in front of the body (it faces +x), just above the floor.
            const engine::Vector3 at = First("Pool")->GetTransform().Position();
            EXPECT_NEAR(at.x, 2.5f, 1e-3f);
            EXPECT_NEAR(at.y, 0.02f, 1e-4f);
            EXPECT_NEAR(at.z, 3.0f, 1e-3f);
            // The next case counts pools again and has to start from none.
            world.DestroyImmediate(First("Pool"));
        }
        world.DestroyImmediate(&body.GetGameObject());
    }
}

TEST_F(BloodTrailTest, APoolGrowsFromAHundredthToFullSizeOverItsDuration) {
    engine::GameObject& pool = engine::Instantiate(*manager->bloodFloor);
    BloodFloor* floor = pool.GetComponent<BloodFloor>();
    ASSERT_NE(floor, nullptr);
    floor->duration = 1.0f;
    // Read before a frame has run, so the hundredth is in place as soon as the pool is made and it
    // does not flash up at full size.
    EXPECT_NEAR(pool.GetTransform().LocalScale().x, 0.01f, 1e-6f);
    Seconds(0.5f);
    // Halfway through the one second the scale is about half; the tolerance of 0.05 covers both
    // the starting hundredth and the rounding to whole frames.
    EXPECT_NEAR(pool.GetTransform().LocalScale().x, 0.5f, 0.05f);
    EXPECT_NEAR(pool.GetTransform().LocalScale().z, pool.GetTransform().LocalScale().x, 1e-6f);
    Seconds(0.6f);
    // By now 1.1 s have passed against a duration of 1 s, so an exact 1 shows that growth stops at
    // full size and does not overshoot.
    EXPECT_FLOAT_EQ(pool.GetTransform().LocalScale().y, 1.0f);
}

// ---- footprints ----

TEST_F(BloodTrailTest, PrintsCountDownThroughTheTemplatesFootByFoot) {
    // The expected indices follow (left - 1) / 2 in whole numbers, capped at the last template,
    // where left is the count before the step. With 10 left that is 4, with 9 also 4, with 8 it is
    // 3; with three templates the first six steps are capped at 2.
    struct Case {
        const char* what;
        int templates;  // per foot
        std::vector<std::string> steps;
        std::vector<std::string> prints;
    };
    // Twelve steps are two more than the counter allows, so the last two show that nothing is
    // printed once it has reached zero.
    const std::vector<std::string> alternate = {"L", "R", "L", "R", "L", "R",
                                                "L", "R", "L", "R", "L", "R"};
    const std::vector<Case> cases = {
        {"ten alternating steps use indices 4,4,3,3,2,2,1,1,0,0, then stop",
         5,
         alternate,
         {"L4", "R4", "L3", "R3", "L2", "R2", "L1", "R1", "L0", "R0"}},
        {"indices are capped at the last template",
         3,
         alternate,
         {"L2", "R2", "L2", "R2", "L2", "R2", "L1", "R1", "L0", "R0"}},
        {"only exactly \"L\" is the left foot",
         5,
         {"l", "Left", "", "L"},
         {"R4", "R4", "R3", "L3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Template names carry the foot and the index, so a clone's name tells which template was
        // picked.
        manager->leftBloodStep = blood_test::Prints("L", c.templates);
        manager->rightBloodStep = blood_test::Prints("R", c.templates);
        CharacterController& walker = Bleeder();
        auto* emitter = walker.GetGameObject().GetComponent<BloodEmitter>();
        Frames(1);
        // Setting the counter directly stands in for touching a pool and keeps physics out of this
        // test.
        emitter->SetneedEmitSteps(10);
        for (const std::string& step : c.steps) {
            emitter->OnStep(step);
        }
        std::vector<std::string> made;
        for (const std::string& name : Made("")) {
            if ((name[0] == 'L' || name[0] == 'R') && name.find("(Clone)") != std::string::npos) {
                // Cutting the suffix turns "L4(Clone)" into "L4", the form used in the table.
                made.push_back(name.substr(0, name.find("(Clone)")));
            }
        }
        EXPECT_EQ(made, c.prints);
        // Four steps leave 6, and twelve steps leave 0, not -2.
        EXPECT_EQ(emitter->needEmitSteps(), std::max(0, 10 - static_cast<int>(c.steps.size())));
        // Prints are roots of the level and not children of the walker, so destroying the walker
        // would leave them behind for the next case.
        for (engine::GameObject* object : level->GetRootGameObjects()) {
            if (object->Name().find("(Clone)") != std::string::npos) {
                world.DestroyImmediate(object);
            }
        }
        world.DestroyImmediate(&walker.GetGameObject());
    }
}

TEST_F(BloodTrailTest, APrintLiesUnderTheNamedFootWithTheCharactersHeading) {
    CharacterController& walker = Bleeder();
    engine::GameObject& left = Make("Foot_L", &walker.GetGameObject());
    // The walker faces +x, so a local z of 0.2 puts this foot at world x 2.2 and the other, at
    // -0.2, at x 1.8. The gap is what lets the positions below tell the feet apart.
    left.GetTransform().SetLocalPosition({0, 0.1f, 0.2f});
    left.AddComponent<StepSound>();
    engine::GameObject& right = Make("Foot_R", &walker.GetGameObject());
    right.GetTransform().SetLocalPosition({0, 0.1f, -0.2f});
    right.AddComponent<StepSound>();
    Frames(1);
    auto* emitter = walker.GetGameObject().GetComponent<BloodEmitter>();
    // The fallback tested below needs a first foot, so the test stops here if the feet were not
    // collected.
    ASSERT_EQ(emitter->stepSounds.size(), 2u);
    // With 2 and then 1 left the index is 0 for both steps, and neither "R" nor "X" is exactly
    // "L", so both prints are clones of R0.
    emitter->SetneedEmitSteps(2);
    emitter->OnStep("R");
    emitter->OnStep("X");  // no foot bears the name: the first one
    const std::vector<engine::GameObject*> roots = level->GetRootGameObjects();
    std::vector<engine::Vector3> at;
    std::vector<float> yaw;
    for (engine::GameObject* object : roots) {
        if (object->Name() == "R0(Clone)") {
            at.push_back(object->GetTransform().Position());
            yaw.push_back(object->GetTransform().EulerAngles().y);
        }
    }
    ASSERT_EQ(at.size(), 2u);
    const engine::Vector3 rightFoot = right.GetTransform().Position();
    const engine::Vector3 leftFoot = left.GetTransform().Position();
    EXPECT_NEAR(at[0].x, rightFoot.x, 1e-4f);
    EXPECT_NEAR(at[0].z, rightFoot.z, 1e-4f);
    // The feet hang at 0.1 but the print lies at 0.025, so its height is not taken from the foot.
    EXPECT_NEAR(at[0].y, 0.025f, 1e-5f);
    EXPECT_NEAR(at[1].x, leftFoot.x, 1e-4f);
    EXPECT_NEAR(at[1].z, leftFoot.z, 1e-4f);
    EXPECT_NEAR(yaw[0], 90.0f, 0.01f);
}

TEST_F(BloodTrailTest, EnteringAndLeavingAPoolGiveTenPrints) {
    CharacterController& walker = Bleeder();
    engine::GameObject& pool = Make("PoolZone");
    pool.GetTransform().SetPosition({6, 0, 3});
    auto& box = pool.AddComponent<engine::BoxCollider>();
    // Tall enough to meet the character's capsule, which the collider
    // controller centres on the chest.
    box.SetSize({1, 1.2f, 1});
    box.SetIsTrigger(true);
    pool.AddComponent<BloodFloor>().duration = 0;
    auto* emitter = walker.GetGameObject().GetComponent<BloodEmitter>();
    Frames(2);
    // The zone spans x 5.5 to 6.5 and the walker stands at x 2, so nothing has been touched yet.
    EXPECT_EQ(emitter->needEmitSteps(), 0);

    walker.GetTransform().SetPosition({6, 0, 3});
    Frames(2);
    EXPECT_EQ(emitter->needEmitSteps(), 10) << "stepping in";
    for (int i = 0; i < 7; ++i) {
        emitter->OnStep(i % 2 == 0 ? "L" : "R");
    }
    // The counter is run down to 3 before leaving, so that the 10 expected afterwards can be told
    // from a count left alone (3) or one added to (13).
    EXPECT_EQ(emitter->needEmitSteps(), 3);
    walker.GetTransform().SetPosition({2, 0, 3});
    Frames(2);
    EXPECT_EQ(emitter->needEmitSteps(), 10) << "stepping out starts the run again";
}

// ---- tracks of timed spots ----

TEST_F(BloodTrailTest, TrackSpotsExpireIntoThePoolAndAreReused) {
    manager->Duration = 0.5f;
    manager->SpotTemplates = {
        blood_test::Named("SpotA", nlohmann::json::array({{{"type", "BloodSpot"}}}))};
    EXPECT_EQ(BloodTrackManager::CreateTrack(), 0);
    const int track = BloodTrackManager::CreateTrack();
    EXPECT_EQ(track, 1);
    const int numbered = BloodTrackManager::x;

    BloodTrackManager::AddPoint(track, {1, 5, 2});
    BloodTrackManager::AddPoint(track, {3, 5, 2});
    // The pointer is kept across the wait below, so the later emptiness check reads the track's
    // live list and not a copy of it.
    const auto* points = BloodTrackManager::TrackPoints(track);
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->size(), 2u);
    engine::GameObject* first = (*points)[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "SpotA(Clone)" + std::to_string(numbered));
    // The number after the suffix goes up by one per new spot, which tells clones of the same
    // template apart.
    EXPECT_EQ((*points)[1].Get()->Name(), "SpotA(Clone)" + std::to_string(numbered + 1));
    const engine::Vector3 at = first->GetTransform().Position();
    EXPECT_NEAR(at.x, 1.0f, 1e-5f);
    // The point was given at height 5, but the spot is laid just above the floor; x and z are
    // kept.
    EXPECT_NEAR(at.y, 0.01f, 1e-6f);
    EXPECT_TRUE(BloodTrackManager::TrackPoints(0)->empty());
    const auto followed = Ostrel::AI::Tasks::BloodTrailSpots.Call(track);
    ASSERT_EQ(followed.size(), 2u) << "the guards' trail task reads the same track";
    EXPECT_EQ(followed[0].Get(), first);
    // A track number that does not exist yields an empty list to the task.
    EXPECT_TRUE(Ostrel::AI::Tasks::BloodTrailSpots.Call(track + 5).empty());

    Seconds(0.6f);
    EXPECT_TRUE(points->empty()) << "both spots outlived their 0.5 s";
    // An expired spot is switched off and kept, which is why its pointer can still be read here
    // and the spare list holds two.
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(BloodTrackManager::Pool.size(), 2u);

    // An unchanged number of root objects is the proof that the next point takes a spare spot and
    // makes no new one.
    const std::size_t objects = level->GetRootGameObjects().size();
    BloodTrackManager::AddPoint(0, {7, 0, 7});
    EXPECT_EQ(level->GetRootGameObjects().size(), objects) << "a spare spot is reused";
    ASSERT_EQ(BloodTrackManager::TrackPoints(0)->size(), 1u);
    engine::GameObject* reused = (*BloodTrackManager::TrackPoints(0))[0].Get();
    EXPECT_TRUE(reused->ActiveSelf());
    EXPECT_NEAR(reused->GetTransform().Position().x, 7.0f, 1e-5f);
    EXPECT_EQ(reused->GetComponent<BloodSpot>()->Track(), 0);
    // A reused spot must hold the manager's Duration of 0.5, so its earlier life does not cut the
    // new one short.
    EXPECT_FLOAT_EQ(reused->GetComponent<BloodSpot>()->RemoveOffset, 0.5f);
}

TEST_F(BloodTrailTest, EverySpotTemplateIsChosenAndFaultsAddNothing) {
    manager->SpotTemplates = {
        blood_test::Named("SpotA", nlohmann::json::array({{{"type", "BloodSpot"}}})),
        blood_test::Named("SpotB", nlohmann::json::array({{{"type", "BloodSpot"}}}))};
    const int track = BloodTrackManager::CreateTrack();
    // If both templates are equally likely, the chance that forty picks miss one of them is about
    // two in a trillion.
    for (int i = 0; i < 40; ++i) {
        BloodTrackManager::AddPoint(track, {0, 0, 0});
    }
    EXPECT_FALSE(Made("SpotA").empty());
    EXPECT_FALSE(Made("SpotB").empty()) << "the last template is eligible too";

    engine::LogCapture log;
    // Counted once before both faulty calls, so the comparison at the end covers the unknown track
    // and the unset template together.
    const std::size_t objects = level->GetRootGameObjects().size();
    BloodTrackManager::AddPoint(track + 5, {0, 0, 0});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no such track"));
    // With a single empty entry the pick can land on index 0 alone, which makes the index in the
    // warning predictable.
    manager->SpotTemplates = {nullptr};
    BloodTrackManager::AddPoint(track, {0, 0, 0});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SpotTemplates[0] is not set"));
    EXPECT_EQ(level->GetRootGameObjects().size(), objects);
    // No frame runs in this test, so none of the forty spots has expired; a count of 40 means that
    // neither fault left an empty entry in the track.
    EXPECT_EQ(BloodTrackManager::TrackPoints(track)->size(), 40u);
}

}  // namespace
