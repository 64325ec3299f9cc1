#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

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
        const std::uint64_t before = Transform::ChangeCount();
        c.change();
        EXPECT_GT(Transform::ChangeCount(), before) << c.what;
    }
    const std::uint64_t before = Transform::ChangeCount();
    (void)t.Position();
    (void)t.Rotation();
    (void)t.LossyScale();
    (void)t.LocalToWorldMatrix();
    EXPECT_EQ(Transform::ChangeCount(), before) << "reading changes nothing";
}

}  // namespace
}  // namespace engine
