// A character's capsule switch: on and off only while the controller is
// enabled, flattened and stood up again to its exact authored height, its
// centre following "RaycastTarget" at physics steps, and characters that
// lack the capsule or the target.

#include "game/characters/character/ColliderController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ObjectBuilder.h"

namespace Ostrel::Character {
namespace {

using engine::CapsuleCollider;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Vector3;

// An authored height that no rounding through 0 would give back by chance.
constexpr float kAuthoredHeight = 1.7345f;

// Compares axis by axis, so a failure names the component that is off. The tolerance is absolute:
// the default 1e-4 allows a tenth of a millimetre at one unit per metre.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A guard at (2, 0, 3) with a capsule and a model whose chest point
// "RaycastTarget" sits two levels down, under a sibling named like it
// ("RaycastTargetPivot") so that only an exact name is taken.
class ColliderControllerTest : public ::testing::Test {
protected:
    // The member initialisers further down run before this body, so the world, the guard and its
    // capsule already exist here. The controller is left out on purpose: each test adds it once
    // its own arrangement is done.
    ColliderControllerTest() {
        guard.GetTransform().SetPosition({2, 0, 3});
        capsule.SetRadius(0.3f);
        capsule.SetHeight(kAuthoredHeight);
        capsule.SetCenter({0, 0.9f, 0});
        Child("RaycastTargetPivot", guard);
        GameObject& model = Child("Model", guard);
        GameObject& spine = Child("Bip001 Spine", model);
        chest = &Child("RaycastTarget", spine);
        // The guard is neither turned nor scaled and the two parents sit at its origin, so the
        // chest point lands at world (2, 1.25, 3.1). The ray tests aim at exactly that height and
        // depth.
        chest->GetTransform().SetLocalPosition({0, 1.25f, 0.1f});
    }

    GameObject& Child(const std::string& name, GameObject& parent) {
        GameObject& child = world.CreateGameObject(name);
        child.GetTransform().SetParent(&parent.GetTransform(), false);
        return child;
    }
    // Adding the controller is the moment it takes in the capsule and its height, so anything that
    // should count as authored must be set before this call. The pointer is kept as well, for
    // tests that reach the controller only through the fixture.
    ColliderController& AddController() {
        controller = &guard.AddComponent<ColliderController>();
        return *controller;
    }
    // Advances by exactly one fixed interval, the smallest advance after which the capsule's
    // centre can have moved.
    void FixedStep() { world.Step(world.GetClock().FixedDeltaTime()); }

    // Declaration order matters in these members: the guard is made from the world and the capsule
    // from the guard, so neither may move above what it is built from.
    engine::World world;
    GameObject& guard = world.CreateGameObject("Guard_01");
    CapsuleCollider& capsule = guard.AddComponent<CapsuleCollider>();
    GameObject* chest = nullptr;
    ColliderController* controller = nullptr;
};

// One controller and one capsule serve the whole table, so each row sets both enabled states
// itself and relies on nothing left by the row before.
TEST_F(ColliderControllerTest, SwitchesTheCapsuleOnlyWhileEnabled) {
    enum class Op { Disable, Enable };
    struct Case {
        const char* name;
        bool controllerEnabled;
        bool capsuleBefore;
        Op op;
        bool capsuleAfter;
    };
    const Case cases[] = {
        {"enabled: off", true, true, Op::Disable, false},
        {"enabled: on", true, false, Op::Enable, true},
        {"enabled: off twice stays off", true, false, Op::Disable, false},
        {"disabled: off leaves it on", false, true, Op::Disable, true},
        {"disabled: on leaves it off", false, false, Op::Enable, false},
    };
    AddController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->SetEnabled(true);
        // The capsule gets its starting state before the controller gets its own. If enabling or
        // disabling the controller touched the capsule by itself, the "disabled" rows would show
        // it: there the capsule must end as it began.
        capsule.SetEnabled(c.capsuleBefore);
        controller->SetEnabled(c.controllerEnabled);
        // Taken after the setup and compared with exact equality, so even a flatten and restore
        // that lost a rounding bit would fail.
        const float height = capsule.Height();
        const Vector3 center = capsule.Center();
        if (c.op == Op::Disable) {
            controller->DisableColliders();
        } else {
            controller->EnableColliders();
        }
        EXPECT_EQ(capsule.Enabled(), c.capsuleAfter);
        EXPECT_EQ(capsule.Height(), height) << "the switch leaves the shape alone";
        EXPECT_EQ(capsule.Center(), center);
    }
}

// The calls go through the interface reference while the enabled flag is set on the concrete
// controller, which proves that the check sits in the implementation and not in some caller.
TEST_F(ColliderControllerTest, DisablingThroughTheWorldInterfaceHonoursTheSwitch) {
    Environment::IColliderSwitch& colliders = AddController();
    controller->SetEnabled(false);
    colliders.DisableColliders();
    EXPECT_TRUE(capsule.Enabled());
    controller->SetEnabled(true);
    colliders.DisableColliders();
    EXPECT_FALSE(capsule.Enabled());
    engine::RaycastHit hit;
    // The ray runs along +x at height 0.9 and z 3, straight through the authored centre at (2,
    // 0.9, 3). With the capsule on it would stop at x = 1.7, one radius before the centre.
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray({-5, 0.9f, 3}, {1, 0, 0}), hit))
        << "a switched-off capsule stops no ray";
}

// Heights are compared exactly. An implementation that scaled the current height could not pass,
// since nothing can be scaled back from 0; the authored value has to be remembered. The double
// stun guards that memory: a second flatten must not store 0 as the height to return to.
TEST_F(ColliderControllerTest, StandsUpToExactlyTheAuthoredHeight) {
    struct Case {
        const char* name;
        std::vector<bool> calls;
        float height;
    };
    const Case cases[] = {
        {"stunned flattens", {true}, 0.0f},
        {"stunned then woken", {true, false}, kAuthoredHeight},
        {"stunned twice then woken", {true, true, false}, kAuthoredHeight},
        {"woken without a stun", {false}, kAuthoredHeight},
        {"woken, stunned again", {true, false, true}, 0.0f},
    };
    AddController();
    // Read straight after the controller is added and before any step: the height to return to is
    // already known then.
    EXPECT_EQ(controller->BaseHeight(), kAuthoredHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool stunned : c.calls) {
            controller->SetStunned(stunned);
            // A physics step after each call shows that following the chest point does not undo
            // the height. In the last row the height goes 1.7345 to 0, back to 1.7345, then to 0
            // again.
            FixedStep();
        }
        EXPECT_EQ(capsule.Height(), c.height);
        // Stands the body up again so that the next row starts at the authored height. Otherwise
        // "woken without a stun" would follow a flattened capsule.
        controller->SetStunned(false);
    }
}

TEST_F(ColliderControllerTest, AFlattenedBodyLetsAHeadHighRayPass) {
    AddController();
    // Lets the centre move to the chest at (2, 1.25, 3.1). Standing, the capsule then reaches from
    // about 0.38 to 2.12, half of 1.7345 either way, so the ray at 1.7 meets it.
    FixedStep();
    const engine::Ray headHigh({-5, 1.7f, 3.1f}, {1, 0, 0});
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(headHigh, hit));
    EXPECT_EQ(hit.GetCollider(), &capsule);
    controller->SetStunned(true);
    FixedStep();
    // With height 0 only the radius is left: a ball around y = 1.25 with its top at 1.55, below
    // the ray at 1.7.
    EXPECT_FALSE(engine::Physics::Raycast(headHigh, hit)) << "a ball of 0.3 m at the chest";
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray({-5, 1.25f, 3.1f}, {1, 0, 0}), hit));
    // The ball's centre is at x = 2 and the ray passes through it, so the hit is one radius
    // earlier: 2 - 0.3 = 1.7.
    EXPECT_NEAR(hit.point.x, 1.7f, 1e-3f);
}

TEST_F(ColliderControllerTest, TheCentreFollowsTheChestAtEachPhysicsStep) {
    // A turned and scaled character: the centre is in its own unscaled axes.
    guard.GetTransform().SetRotation(engine::Quaternion::Euler({0, 90, 0}));
    // Rotation and scale are in place before the controller is added, and the chest is then placed
    // in world space, so the guard's own transform is the only thing that shapes the expected
    // centres.
    guard.GetTransform().SetLocalScale({2, 2, 2});
    AddController();
    const Vector3 authored = capsule.Center();
    chest->GetTransform().SetPosition({2.5f, 1.0f, 3.0f});
    EXPECT_EQ(capsule.Center(), authored) << "nothing moves before a physics step";

    struct Case {
        Vector3 chestWorld;
        Vector3 center;  // in the guard's own axes
    };
    // Turned 90 degrees right, the guard's +z is world +x and its +x world -z.
    const Case cases[] = {
        {{2.5f, 1.0f, 3.0f}, {0, 0.5f, 0.25f}},
        {{2.0f, 0.4f, 2.0f}, {0.5f, 0.2f, 0}},
        {{2.0f, 0.0f, 3.0f}, {0, 0, 0}},
    };
    // First row traced: the chest lies (0.5, 1, 0) from the guard at (2, 0, 3). World +x is the
    // guard's +z, which gives (0, 1, 0.5), and dividing by the scale of 2 gives (0, 0.5, 0.25).
    // Leaving out the rotation or the scale would miss that value.
    for (const Case& c : cases) {
        chest->GetTransform().SetPosition(c.chestWorld);
        FixedStep();
        ExpectNear(capsule.Center(), c.center);
        // Checks the same centre the other way round: taken back to world space by the collider's
        // bounds, it must coincide with the chest point.
        ExpectNear(capsule.GetBounds().center, c.chestWorld);
    }
}

TEST_F(ColliderControllerTest, NoStepNoFollowing) {
    AddController();
    const Vector3 authored = capsule.Center();
    world.GetClock().SetTimeScale(0.0f);
    // The chest goes to height 0.3 while the authored centre is at 0.9, so a single physics step
    // would visibly change the centre. Three frames still pass, which shows that following is tied
    // to the fixed step and not to the frame.
    chest->GetTransform().SetLocalPosition({0, 0.3f, 0});
    world.RunFrames(3);
    EXPECT_EQ(capsule.Center(), authored) << "time scale 0 runs no physics step";
}

TEST_F(ColliderControllerTest, AWarningNamesACharacterWithoutAPart) {
    struct Case {
        const char* name;
        bool withCapsule;
        bool withTarget;
        const char* warning;
    };
    const Case cases[] = {
        {"no capsule", false, true, "capsule"},
        {"no RaycastTarget", true, false, "\"RaycastTarget\""},
        {"neither", false, false, "capsule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own world, so no body, capsule or target from an earlier row or from
        // the fixture can be found by mistake.
        engine::World fresh;
        GameObject& body = fresh.CreateGameObject("Civilian_07");
        CapsuleCollider* own = nullptr;
        if (c.withCapsule) {
            own = &body.AddComponent<CapsuleCollider>();
            own->SetHeight(1.8f);
        }
        if (c.withTarget) {
            GameObject& target = fresh.CreateGameObject("RaycastTarget");
            target.GetTransform().SetParent(&body.GetTransform(), false);
            target.GetTransform().SetLocalPosition({0, 1.2f, 0});
        }
        // Capturing starts just before the controller is added, so the warnings counted are those
        // raised while it looks for its parts.
        LogCapture log;
        ColliderController& alone = body.AddComponent<ColliderController>();
        // One warning for each missing part: 1 for either alone, 2 when both are missing. The
        // row's text is then looked for among them, so "neither" needs only its capsule warning to
        // match.
        EXPECT_EQ(log.Count(LogLevel::Warning),
                  (c.withCapsule ? 0u : 1u) + (c.withTarget ? 0u : 1u));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Civilian_07"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));

        // Both operations and a step run in the incomplete state too. With no capsule there is
        // nothing to check afterwards; getting through without a crash is the result.
        alone.SetStunned(true);
        alone.DisableColliders();
        fresh.Step(fresh.GetClock().FixedDeltaTime());
        if (own != nullptr) {
            EXPECT_EQ(own->Height(), 0.0f) << "what needs only the capsule still works";
            EXPECT_FALSE(own->Enabled());
            // The one row that has a capsule has no target, and it never sets a centre, so the
            // collider's starting value of zero must survive the step.
            EXPECT_EQ(own->Center(), Vector3::Zero()) << "no target, the authored centre";
        }
        alone.EnableColliders();
        alone.SetStunned(false);
        if (own != nullptr) {
            // Checked without another step: standing up changes the height within the call itself.
            EXPECT_EQ(own->Height(), 1.8f);
            EXPECT_TRUE(own->Enabled());
        }
        // Also covers the rows without a capsule, where both sides are null.
        EXPECT_EQ(alone.Capsule(), own);
    }
}

TEST_F(ColliderControllerTest, ADestroyedCapsuleLeavesTheOperationsHarmless) {
    AddController();
    // The capsule goes away after the controller has already found it, so this is a different case
    // from one that was missing at the start. The calls below must notice that, and the accessor
    // must answer null instead of the old address.
    world.DestroyImmediate(&capsule);
    controller->SetStunned(true);
    controller->DisableColliders();
    FixedStep();
    EXPECT_EQ(controller->Capsule(), nullptr);
}

// The controller is named by type only, with no fields, so its base height can come from nowhere
// but the capsule next to it. Getting 1.65 shows that the capsule's field values were in place
// when the height was read.
TEST_F(ColliderControllerTest, ATemplateNamesItByTypeAndCapturesTheAuthoredHeight) {
    engine::Scene& scene = world.CreateScene("Level 1");
    const auto authored = nlohmann::json::parse(R"({"id": 1, "name": "Player", "components": [
        {"id": 2, "type": "CapsuleCollider", "fields": {"height": 1.65, "radius": 0.25}},
        {"id": 3, "type": "Ostrel.Character.ColliderController"}],
        "children": [{"id": 4, "name": "RaycastTarget", "components": []}]})");
    engine::ObjectBuilder builder(world, scene, "level_1.json");
    GameObject* player = builder.BuildObjectTree(authored, nullptr);
    // The build is completed before the checks, so they see the player as a finished object.
    builder.Finish();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(builder.Warnings(), 0);
    auto* built = player->GetComponent<ColliderController>();
    ASSERT_NE(built, nullptr);
    EXPECT_FLOAT_EQ(built->BaseHeight(), 1.65f);
    EXPECT_EQ(built->Capsule(), player->GetComponent<CapsuleCollider>());
}

}  // namespace
}  // namespace Ostrel::Character
