// A capsule whose height is at most twice its radius (a knocked-out body's,
// flattened to height 0) is a sphere of its radius to every query and at
// every physics step: rays, rays from inside, overlaps, checks, sphere
// casts, bounds, its triangles and trigger contacts; nothing degenerate, no
// NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using test::ExpectNear;

// Records "Hook:Other" for each trigger report on its object.
class ContactLog final : public Behaviour {
public:
    std::vector<std::string> reports;
    void OnTriggerEnter(Collider& other) override { reports.push_back("Enter:" + other.Name()); }
    void OnTriggerExit(Collider& other) override { reports.push_back("Exit:" + other.Name()); }
};

class FlattenedCapsules : public test::PhysicsTest {
protected:
    static constexpr float kRadius = 0.5f;

    FlattenedCapsules() {
        body = &Make<CapsuleCollider>("Body", kAt);
        body->SetRadius(kRadius);
        body->SetHeight(2.0f);
    }

    // Checks every query against a ball of `radius` centred at `c`
    // (triggers left out).
    void ExpectBall(const Vector3& c, float radius) {
        const LayerMask all = Physics::AllLayers();
        const auto solid = QueryTriggerInteraction::Ignore;
        RaycastHit hit;
        // From the side and from above: the ball's surface, not the caps.
        ASSERT_TRUE(Physics::Raycast(Ray(c + Vector3(-3, 0, 0), {1, 0, 0}), hit, 10, all, solid));
        EXPECT_EQ(hit.GetCollider(), body);
        EXPECT_NEAR(hit.distance, 3 - radius, 1e-3f);
        ASSERT_TRUE(Physics::Raycast(Ray(c + Vector3(0, 3, 0), {0, -1, 0}), hit, 10, all, solid));
        EXPECT_NEAR(hit.distance, 3 - radius, 1e-3f);
        ExpectNear(hit.normal, {0, 1, 0});
        EXPECT_FALSE(Physics::Raycast(Ray(c + Vector3(-3, radius + 0.1f, 0), {1, 0, 0}), hit, 10,
                                      all, solid))
            << "passes over the ball";
        // Inside is the ball's inside: a ray leaving it does not see it, a
        // ray from just above it (inside the standing capsule) does.
        EXPECT_FALSE(Physics::Raycast(Ray(c + Vector3(0, radius * 0.6f, 0), {0, 1, 0}), hit, 10,
                                      all, solid));
        ASSERT_TRUE(Physics::Raycast(Ray(c + Vector3(0, radius + 0.1f, 0), {0, -1, 0}), hit, 10,
                                     all, solid));
        EXPECT_EQ(hit.GetCollider(), body);
        EXPECT_NEAR(hit.distance, 0.1f, 1e-3f);

        const Vector3 over = c + Vector3(0, radius + 0.15f, 0);
        const Vector3 touching = c + Vector3(0, radius + 0.05f, 0);
        EXPECT_TRUE(Physics::OverlapSphere(over, 0.1f, all, solid).empty());
        EXPECT_EQ(Physics::OverlapSphere(touching, 0.1f, all, solid).size(), 1u);
        EXPECT_FALSE(Physics::CheckSphere(over, 0.1f, all, solid));
        EXPECT_TRUE(Physics::CheckSphere(touching, 0.1f, all, solid));
        ASSERT_TRUE(
            Physics::SphereCast(Ray(c + Vector3(0, 3, 0), {0, -1, 0}), 0.2f, hit, 10, all, solid));
        EXPECT_NEAR(hit.distance, 3 - radius - 0.2f, 1e-3f);

        const Bounds b = body->GetBounds();
        ExpectNear(b.center, c);
        ExpectNear(b.extents, Vector3::One() * radius);
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        body->AppendWorldTriangles(vertices, indices);
        ASSERT_FALSE(indices.empty());
        for (const Vector3& v : vertices) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            EXPECT_LE((v - c).Magnitude(), radius + 1e-3f);
        }
    }

    const Vector3 kAt{0, 1, -5};
    CapsuleCollider* body = nullptr;
};

TEST_F(FlattenedCapsules, HeightsUpToTheDiameterMakeABall) {
    struct Case {
        const char* name;
        float height;
        CapsuleDirection direction;
    };
    const Case cases[] = {
        {"height 0", 0.0f, CapsuleDirection::Y},
        {"height -0", -0.0f, CapsuleDirection::Y},
        {"a hair above 0", 1e-6f, CapsuleDirection::Y},
        {"half the diameter", 0.5f, CapsuleDirection::Y},
        {"exactly the diameter", 1.0f, CapsuleDirection::Y},
        {"a hair above the diameter", 1.0f + 1e-5f, CapsuleDirection::Y},
        {"height 0 lying along x", 0.0f, CapsuleDirection::X},
        {"height 0 lying along z", 0.0f, CapsuleDirection::Z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->SetDirection(c.direction);
        body->SetHeight(c.height);
        ExpectBall(kAt, kRadius);
        body->SetHeight(2.0f);
        body->SetDirection(CapsuleDirection::Y);
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(Ray(kAt + Vector3(-3, 0.6f, 0), {1, 0, 0}), hit))
            << "standing again, the capsule reaches above the ball";
    }
}

TEST_F(FlattenedCapsules, AScaledBodyFlattensIntoABallOfItsScaledRadius) {
    struct Case {
        Vector3 scale;
        float radius;  // the radius times the larger scale across the axis
    };
    const Case cases[] = {{{1, 3, 1}, 0.5f}, {{2, 1, 2}, 1.0f}, {{1, 1, 1.5f}, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        body->GetTransform().SetLocalScale(c.scale);
        body->SetHeight(0.0f);
        ExpectBall(kAt, c.radius);
    }
}

TEST_F(FlattenedCapsules, PhysicsStepsSeeTheBallAsItMoves) {
    // A trigger plate just above the ball's top, well inside the standing
    // capsule's reach.
    BoxCollider& plate = MakeBox("Plate", kAt + Vector3(0, 0.8f, 0), {2, 0.2f, 2});
    plate.SetIsTrigger(true);
    ContactLog& contacts = plate.GetGameObject().AddComponent<ContactLog>();
    FixedStep();
    EXPECT_EQ(contacts.reports, (std::vector<std::string>{"Enter:Body"}));
    body->SetHeight(0.0f);
    FixedStep();
    EXPECT_EQ(contacts.reports, (std::vector<std::string>{"Enter:Body", "Exit:Body"}));

    // The centre moved at every step, as a knocked-out body's chest does,
    // stays a ball wherever it goes.
    for (int step = 0; step < 60; ++step) {
        body->SetCenter({0.01f * static_cast<float>(step), 0, 0});
        FixedStep();
    }
    ExpectBall(kAt + Vector3(0.59f, 0, 0), kRadius);
    EXPECT_EQ(contacts.reports.size(), 2u) << "no contact with the plate on the way";
    body->SetHeight(2.0f);
    FixedStep();
    EXPECT_EQ(contacts.reports.back(), "Enter:Body");
}

}  // namespace
}  // namespace engine
