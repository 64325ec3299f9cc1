/*
 * Builds small trees of transforms in a World and checks how position, rotation, scale, parenting
 * and sibling order combine. GoogleTest makes a new fixture for each test, so no change to parent
 * or child carries over to the next one. Within a test the steps build on each other, and a later
 * expectation holds only after the moves before it.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTree : public ::testing::Test {
protected:
    // Must stay above the two references: members are initialised in declaration order, and both
    // come from this world.
    World world;
    Transform& parent = world.CreateGameObject("parent").GetTransform();
    Transform& child = world.CreateGameObject("child").GetTransform();
};

TEST_F(TransformTree, WorldAndLocalPoseComposeThroughTheParent) {
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});  // forward turns to +x (right)
    parent.SetLocalScale({2, 2, 2});
    child.SetParent(&parent, false);
    child.SetLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), turns to
    // (2, 0, 0) and moves by (10, 0, 0).
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});

    // The parent's right axis points to world -z after its quarter turn.
    child.SetPosition({10, 0, -4});
    // The world offset (0, 0, -4) is 4 units along the parent's right axis, and the scale of 2
    // halves that to 2.
    ExpectNear(child.LocalPosition(), {2, 0, 0});
}

TEST_F(TransformTree, SetParentKeepsWorldPoseOrLocalValuesAsAsked) {
    parent.SetPosition({5, 1, 0});
    parent.SetEulerAngles({0, 180, 0});
    child.SetPosition({1, 2, 3});
    child.SetParent(&parent, true);
    ExpectNear(child.Position(), {1, 2, 3});
    // With false the local values stay as they are, so without a parent they become the world
    // pose.
    child.SetParent(nullptr, false);
    ExpectNear(child.Position(), child.LocalPosition());
}

TEST_F(TransformTree, RefusesCyclesAndFindsByPath) {
    LogCapture log;
    child.SetParent(&parent);
    Transform& grandchild = world.CreateGameObject("grand").GetTransform();
    grandchild.SetParent(&child);
    // Would close a loop, so the call must leave parent a root and log an error.
    parent.SetParent(&grandchild);
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "own descendant"));

    EXPECT_EQ(parent.Find("child"), &child);
    EXPECT_EQ(parent.Find("child/grand"), &grandchild);
    EXPECT_EQ(parent.Find("grand"), nullptr) << "a bare name looks at direct children only";
    EXPECT_TRUE(grandchild.IsChildOf(parent));
    EXPECT_EQ(&grandchild.Root(), &parent);
}

TEST_F(TransformTree, SiblingOrderCanBeChanged) {
    Transform& a = world.CreateGameObject("a").GetTransform();
    Transform& b = world.CreateGameObject("b").GetTransform();
    Transform& c = world.CreateGameObject("c").GetTransform();
    for (Transform* t : {&a, &b, &c}) {
        t->SetParent(&parent);
    }
    // The order goes from a, b, c to c, a, b, which puts a at index 1.
    c.SetAsFirstSibling();
    EXPECT_EQ(&parent.GetChild(0), &c);
    EXPECT_EQ(a.GetSiblingIndex(), 1u);
    c.SetAsLastSibling();
    EXPECT_EQ(&parent.GetChild(2), &c);
    // An index past the end is clamped to the last place, here 2 of three children.
    a.SetSiblingIndex(99);
    EXPECT_EQ(a.GetSiblingIndex(), 2u);
}

TEST_F(TransformTree, LookAtAndRotateFollowTheYawConvention) {
    child.SetPosition({0, 0, 0});
    child.LookAt({3, 0, 0});
    EXPECT_NEAR(child.EulerAngles().y, 90.0f, 1e-3f);
    child.LookAt({0, 0, 0});  // a zero direction leaves the rotation alone
    EXPECT_NEAR(child.EulerAngles().y, 90.0f, 1e-3f);
    child.Rotate({0, 90, 0});
    EXPECT_NEAR(child.EulerAngles().y, 180.0f, 1e-3f);
    ExpectNear(child.Forward(), {0, 0, -1});
    // Seen from the pivot the child sits at (0, 0, -1); half a turn makes that (0, 0, 1), so it
    // lands at z = 2.
    child.RotateAround({0, 0, 1}, Vector3::Up(), 180);
    ExpectNear(child.Position(), {0, 0, 2});
}

}  // namespace
}  // namespace engine
