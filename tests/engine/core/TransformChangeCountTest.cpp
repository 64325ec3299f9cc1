/*
 * Checks how a reader can tell that a transform has moved: by a change count shared by all
 * transforms, by a stamp for each transform that also covers its parents, and by a world matrix
 * kept between reads. Most tests run a table of named changes on the same few objects and compare
 * after each one. The cases build on each other, so the state left by one is the start of the next
 * and their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Matrix4x4.h"

namespace engine {
namespace {

TEST(TransformChangeCount, EveryPoseOrParentChangeCountsAndReadsDoNot) {
    World world;
    Transform& parent = world.CreateGameObject("parent").GetTransform();
    Transform& t = world.CreateGameObject("child").GetTransform();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each case must write something other than what is held, since writing the same value does
    // not count. The Euler angles, for example, use 20 degrees after the rotation was set to 10.
    const Case cases[] = {
        {"SetLocalPosition",
         [&] {
             t.SetLocalPosition({1, 0, 0});
         }},
        {"SetLocalRotation", [&] { t.SetLocalRotation(Quaternion::Euler(0, 10, 0)); }},
        {"SetLocalScale",
         [&] {
             t.SetLocalScale({2, 2, 2});
         }},
        {"SetLocalEulerAngles",
         [&] {
             t.SetLocalEulerAngles({0, 20, 0});
         }},
        {"SetPosition",
         [&] {
             t.SetPosition({0, 1, 0});
         }},
        {"SetRotation", [&] { t.SetRotation(Quaternion::Euler(5, 0, 0)); }},
        {"Translate",
         [&] {
             t.Translate({0, 0, 1});
         }},
        {"Rotate self",
         [&] {
             t.Rotate({0, 5, 0});
         }},
        {"Rotate world",
         [&] {
             t.Rotate({0, 5, 0}, Transform::Space::World);
         }},
        {"LookAt",
         [&] {
             t.LookAt({5, 0, 5});
         }},
        {"SetParent keeping local values", [&] { t.SetParent(&parent, false); }},
        {"SetParent to none", [&] { t.SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        // The count is static and goes on across worlds and tests, so it is compared with its
        // value just before and not with a fixed number.
        const std::uint64_t before = Transform::ChangeCount();
        c.change();
        // Greater, not exactly one more: a single call may count several changes.
        EXPECT_GT(Transform::ChangeCount(), before) << c.what;
    }
    // These reads may fill in kept values such as the world matrix, and that must not pass for a
    // change.
    const std::uint64_t before = Transform::ChangeCount();
    (void)t.Position();
    (void)t.Rotation();
    (void)t.LossyScale();
    (void)t.LocalToWorldMatrix();
    EXPECT_EQ(Transform::ChangeCount(), before) << "reading changes nothing";
}

// The world matrix composed afresh from the local poses up the chain.
Matrix4x4 Composed(const Transform& t) {
    // Uses local values alone, so the result does not depend on the kept world matrix being
    // tested.
    const Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    const Transform* parent = t.Parent();
    // The parent's matrix goes on the left, so a leaf under middle under root gives root * middle
    // * leaf. The recursion ends at the transform without a parent.
    return parent != nullptr ? Composed(*parent) * local : local;
}

void ExpectSameMatrix(const Matrix4x4& actual, const Matrix4x4& expected, const char* what) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Compared exactly, with no tolerance, so the kept matrix must come from the same
            // operations in the same order as in Composed.
            EXPECT_EQ(actual(row, col), expected(row, col)) << what << " at " << row << "," << col;
        }
    }
}

// The world matrix is kept between reads; every change of any transform in
// the chain (or of its parent) must show in the next read, bit for bit.
TEST(TransformChangeCount, TheKeptWorldMatrixFollowsEveryChangeUpTheChain) {
    World world;
    Transform& root = world.CreateGameObject("root").GetTransform();
    Transform& middle = world.CreateGameObject("middle").GetTransform();
    Transform& leaf = world.CreateGameObject("leaf").GetTransform();
    Transform& other = world.CreateGameObject("other").GetTransform();
    // Passing false keeps the local values, so the world pose follows the new parent.
    middle.SetParent(&root, false);
    leaf.SetParent(&middle, false);
    other.SetPosition({-4, 0, 2});
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes touch the transform itself, its parent, its parent's parent and the parent link,
    // since a kept matrix can go stale through any of these.
    const Case cases[] = {
        {"nothing yet", [] {}},
        {"the root moves",
         [&] {
             root.SetPosition({1, 2, 3});
         }},
        {"the middle turns", [&] { middle.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }},
        {"the root scales",
         [&] {
             root.SetLocalScale({2, 1, 2});
         }},
        {"the leaf moves",
         [&] {
             leaf.SetLocalPosition({0, 0, 1.5f});
         }},
        {"the middle takes another parent", [&] { middle.SetParent(&other, false); }},
        {"the other parent moves",
         [&] {
             other.Translate({1, 0, 0});
         }},
        {"the leaf leaves, keeping its world pose", [&] { leaf.SetParent(nullptr, true); }},
        {"the leaf comes back, keeping its local values", [&] { leaf.SetParent(&root, false); }},
    };
    for (const Case& c : cases) {
        c.change();
        // All four are checked after each change, including those it should not affect.
        for (const Transform* t : {&root, &middle, &leaf, &other}) {
            ExpectSameMatrix(t->LocalToWorldMatrix(), Composed(*t), c.what);
            // The first read may rebuild the matrix and the second may return the kept one; both
            // must be right.
            ExpectSameMatrix(t->LocalToWorldMatrix(), Composed(*t), c.what);
        }
    }
}

// Writing back exactly what a transform holds is no change: it does not
// count (so it reaches no change hook) and keeps every stamp.
TEST(TransformChangeCount, SettingTheValueHeldIsNoChange) {
    World world;
    Transform& t = world.CreateGameObject("t").GetTransform();
    t.SetLocalPosition({1, 2, 0});
    t.SetLocalRotation(Quaternion::Euler(0, 30, 0));
    t.SetLocalScale({2, 2, 2});
    // Taken once the values are in place, so the setters above do not disturb the comparison.
    const std::uint64_t count = Transform::ChangeCount();
    const std::uint64_t stamp = t.WorldStamp();
    t.SetLocalPosition(t.LocalPosition());
    t.SetLocalRotation(t.LocalRotation());
    t.SetLocalScale(t.LocalScale());
    EXPECT_EQ(Transform::ChangeCount(), count);
    // An unchanged stamp means that whoever remembers it need not work anything out again.
    EXPECT_EQ(t.WorldStamp(), stamp);
    // A different bit pattern of the same number is a change: what is stored differs.
    t.SetLocalPosition({1, 2, -0.0f});
    // 0.0f == -0.0f is true for floats, so an ordinary comparison of the values would miss this
    // change.
    EXPECT_GT(Transform::ChangeCount(), count);
    EXPECT_NE(t.WorldStamp(), stamp);
}

// The world stamp changes exactly when something up the chain changes, and
// never comes back to an earlier value.
TEST(TransformChangeCount, TheWorldStampFollowsTheChainAlone) {
    World world;
    Transform& root = world.CreateGameObject("root").GetTransform();
    Transform& leaf = world.CreateGameObject("leaf").GetTransform();
    Transform& other = world.CreateGameObject("other").GetTransform();
    leaf.SetParent(&root, false);
    struct Case {
        const char* what;
        std::function<void()> change;
        // Whether the leaf's stamp must differ after the change.
        bool changes;
    };
    // The parent changes midway. While the leaf is under the root, moves of `other` must not show;
    // once it is under `other`, the roles are swapped, and after it has left, neither one matters.
    // Leaving with the world pose kept still counts as a change.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"another object moves",
         [&] {
             other.SetPosition({3, 0, 0});
         },
         false},
        {"the root moves",
         [&] {
             root.SetPosition({0, 1, 0});
         },
         true},
        {"the leaf turns",
         [&] {
             leaf.SetLocalEulerAngles({0, 45, 0});
         },
         true},
        {"the leaf takes the other as parent", [&] { leaf.SetParent(&other, false); }, true},
        {"the old root moves",
         [&] {
             root.SetPosition({0, 5, 0});
         },
         false},
        {"the new parent scales",
         [&] {
             other.SetLocalScale({1, 3, 1});
         },
         true},
        {"the leaf leaves its parent", [&] { leaf.SetParent(nullptr, true); }, true},
        {"the old parent moves",
         [&] {
             other.SetPosition({0, 0, 0});
         },
         false},
    };
    // Holds every stamp the leaf has had so far, so that a value coming back after a change of
    // parent is noticed even if it differs from the one just before.
    std::vector<std::uint64_t> seen{leaf.WorldStamp()};
    for (const Case& c : cases) {
        const std::uint64_t before = leaf.WorldStamp();
        c.change();
        const std::uint64_t after = leaf.WorldStamp();
        EXPECT_EQ(after != before, c.changes) << c.what;
        // Without a change the stamp is already in the list, so the search for repeats applies to
        // changed stamps only.
        if (c.changes) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), after), 0) << c.what;
            seen.push_back(after);
        }
    }
}

}  // namespace
}  // namespace engine
