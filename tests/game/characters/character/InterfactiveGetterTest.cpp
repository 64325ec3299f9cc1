// The attack-target queries: the linear cone rule, the nearest damageable
// collider in it, and the line of reach that a wall blocks.

#include "game/characters/character/InterfactiveGetter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/characters/character/IDamagable.h"

namespace Ostrel::Util {

// The tests' way to the private queries.
class InterfactiveGetterProbe {
public:
    static bool IsDamagable(const engine::Collider& collider) {
        return InterfactiveGetter::IsDamagable(collider);
    }
    static bool IsReachable(const engine::Collider& collider, const engine::Vector3& pos,
                            const engine::Vector3& dir, float interactionRadius) {
        return InterfactiveGetter::IsReachable(collider, pos, dir, interactionRadius);
    }
};

namespace {

using engine::GameObject;
using engine::Vector3;

// Being found depends on the interface alone, so the answers are fixed and damage does nothing.
// Nothing in these tests deals damage.
class Dummy final : public engine::Behaviour, public IDamagable {
public:
    [[nodiscard]] bool IsLocalPlayer() const override { return false; }
    [[nodiscard]] bool EnemyDamage() const override { return true; }
    void OnDamage(GameObject*, float) override {}
};

// The attacker stands at the origin at chest height, facing +z.
const Vector3 kPos{0, 1, 0};
// Unit length, so that the cosine of the angle to a target can be read straight from a dot product
// with it.
const Vector3 kDir{0, 0, 1};

// A point `distance` metres from kPos, `degrees` off kDir towards +x.
Vector3 Off(float degrees, float distance) {
    // Sine goes to x and cosine to z, so 0 degrees is kDir itself and 90 degrees is +x: Off(90, 2)
    // is (2, 1, 0). The height stays that of kPos, which keeps the angle purely horizontal.
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    return kPos + Vector3(std::sin(r), 0, std::cos(r)) * distance;
}

class InterfactiveGetterTest : public ::testing::Test {
protected:
    // A small ball at `at`, damageable or not.
    engine::SphereCollider& Ball(const std::string& name, const Vector3& at, bool damageable) {
        // The name matters: the target tests compare it with what the query returns. The small
        // radius keeps the ball's nearest surface close to the distance given for its centre.
        GameObject& o = world.CreateGameObject(name);
        o.GetTransform().SetPosition(at);
        auto& ball = o.AddComponent<engine::SphereCollider>();
        ball.SetRadius(0.2f);
        if (damageable) {
            o.AddComponent<Dummy>();
        }
        return ball;
    }
    // The defaults reach 3 m with an angle of 90, which by the linear rule admits targets up to 60
    // degrees off to either side. A null result becomes "none", so tables can state it as a plain
    // string.
    [[nodiscard]] static std::string Target(float radius = 3.0f, float angle = 90.0f) {
        GameObject* found = InterfactiveGetter::GetAttackTarget(kPos, kDir, radius, angle);
        return found != nullptr ? found->Name() : "none";
    }

    engine::World world;
};

// The rows fit one rule: a target is inside when the cosine of its offset is greater than 1 -
// angle / 180. For 90 the limit is 0.5, or 60 degrees; for 60 it is 0.667, about 48 degrees, hence
// the rows at 47 and 49. For 0 the limit is 1, which not even a target dead ahead exceeds.
TEST_F(InterfactiveGetterTest, TheConeNarrowsLinearlyWithTheAngle) {
    struct Case {
        float angle;
        float degreesOff;
        bool inside;
    };
    const Case cases[] = {
        {90, 59, true},   {90, 61, false}, {90, 0, true},    {180, 89, true},
        {180, 91, false}, {60, 47, true},  {60, 49, false},  {0, 0, false},
        {360, 179, true}, {90, -59, true}, {90, -61, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            InterfactiveGetter::IsInDotThreshold(Off(c.degreesOff, 2.0f), kPos, kDir, c.angle),
            c.inside)
            << "angle " << c.angle << ", " << c.degreesOff << " degrees off";
    }
    // With no direction the dot product is 0. At 180 the limit is also 0 and the comparison is
    // strict, so the answer is no; at 181 the limit falls just below 0 and the same target counts
    // as inside.
    EXPECT_FALSE(InterfactiveGetter::IsInDotThreshold(kPos, kPos, kDir, 180))
        << "a target on the spot has no direction";
    EXPECT_TRUE(InterfactiveGetter::IsInDotThreshold(kPos, kPos, kDir, 181));
}

// The two-target rows swap the order of creation, so "nearest" cannot be passed by taking the
// first or the last found. In the "out of reach" row the ball at 4 m has its surface at 3.8, still
// beyond the 3 m radius.
TEST_F(InterfactiveGetterTest, TheNearestDamageableObjectInTheConeWins) {
    struct Placed {
        const char* name;
        float degreesOff;
        float distance;
        bool damageable;
    };
    struct Case {
        const char* what;
        std::vector<Placed> objects;  // made in this order
        const char* target;
    };
    const Case cases[] = {
        {"59 degrees off is in", {{"Guard", 59, 2, true}}, "Guard"},
        {"61 degrees off is out", {{"Guard", 61, 2, true}}, "none"},
        {"the nearer of two, made second",
         {{"Far", 10, 2.5f, true}, {"Near", -20, 1.5f, true}},
         "Near"},
        {"the nearer of two, made first",
         {{"Near", 10, 1.5f, true}, {"Far", -20, 2.5f, true}},
         "Near"},
        {"a nearer crate is ignored", {{"Crate", 0, 1, false}, {"Guard", 30, 2.5f, true}}, "Guard"},
        {"only crates", {{"Crate", 0, 1, false}}, "none"},
        {"a nearer one outside the cone",
         {{"Behind", 120, 1, true}, {"Guard", 0, 2, true}},
         "Guard"},
        {"out of reach", {{"Guard", 0, 4, true}}, "none"},
        {"equally near: the first made", {{"Left", -30, 2, true}, {"Right", 30, 2, true}}, "Left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> made;
        for (const Placed& p : c.objects) {
            made.push_back(
                &Ball(p.name, Off(p.degreesOff, p.distance), p.damageable).GetGameObject());
        }
        // In the row with "Behind", that ball is at half the distance but 120 degrees off, cosine
        // -0.5 against a limit of 0.5. The cone must therefore be applied before distances are
        // compared, or the nearer one would hide the guard.
        EXPECT_EQ(Target(), c.target);
        for (GameObject* o : made) {
            // Removed at once and not at the end of a frame, since no frame runs here and the next
            // row's query would still find these balls.
            world.DestroyImmediate(o);
        }
    }
}

// The guard starts damageable but without a collider of its own, and the arm's ball sits at the
// same place. The first query thus has a collider in range and in the cone, and rejects it only
// because nothing on the arm takes damage.
TEST_F(InterfactiveGetterTest, DamageMustSitOnTheCollidersOwnObject) {
    GameObject& guard = world.CreateGameObject("Guard");
    guard.GetTransform().SetPosition(Off(0, 2));
    guard.AddComponent<Dummy>();
    GameObject& arm = world.CreateGameObject("Arm");
    arm.GetTransform().SetParent(&guard.GetTransform(), false);
    auto& armBall = arm.AddComponent<engine::SphereCollider>();
    EXPECT_FALSE(InterfactiveGetterProbe::IsDamagable(armBall));
    EXPECT_EQ(Target(), "none") << "a collider below the damageable object is not it";
    auto& body = guard.AddComponent<engine::CapsuleCollider>();
    EXPECT_TRUE(InterfactiveGetterProbe::IsDamagable(body));
    // The arm's ball is still there, so the query has to pass over it and pick the guard's own
    // capsule.
    EXPECT_EQ(Target(), "Guard");
}

TEST_F(InterfactiveGetterTest, AWallBlocksTheReach) {
    engine::SphereCollider& guard = Ball("Guard", Off(0, 2.5f), true);
    // The attacker's own capsule around kPos does not block its own rays.
    GameObject& self = world.CreateGameObject("Player");
    // Centred on kPos, so the rays below start inside this capsule.
    self.GetTransform().SetPosition({0, 1, 0});
    self.AddComponent<engine::CapsuleCollider>();
    struct Case {
        const char* what;
        bool wall;
        float radius;
        Vector3 dir;
        bool reachable;
    };
    // The guard's ball is centred 2.5 m away with its near side at 2.3, so a reach of 3 gets there
    // and a reach of 2 does not. The last row turns the direction round and still succeeds: the
    // line is drawn from the position to the collider, wherever the attacker faces.
    const Case cases[] = {
        {"clear", false, 3, kDir, true},
        {"a wall between", true, 3, kDir, false},
        {"too short a reach", false, 2, kDir, false},
        {"facing away: the direction plays no part", false, 3, -kDir, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* wall = nullptr;
        if (c.wall) {
            wall = &world.CreateGameObject("Wall");
            // The box is 0.2 thick around z = 1.2 and spans heights 0 to 3, so a ray at height 1
            // meets it at z = 1.1, well before the guard.
            wall->GetTransform().SetPosition({0, 1.5f, 1.2f});
            wall->AddComponent<engine::BoxCollider>().SetSize({4, 3, 0.2f});
        }
        EXPECT_EQ(InterfactiveGetterProbe::IsReachable(guard, kPos, c.dir, c.radius), c.reachable);
        if (wall != nullptr) {
            // The rows after this one expect a clear line, so the wall must be gone before they
            // run.
            world.DestroyImmediate(wall);
        }
    }
    // Start and target coincide here, which leaves no direction to cast along; the answer is false
    // and not a hit at distance 0.
    EXPECT_FALSE(
        InterfactiveGetterProbe::IsReachable(guard, guard.GetTransform().Position(), kDir, 3))
        << "from the collider's own position there is no way to it";
}

}  // namespace
}  // namespace Ostrel::Util
