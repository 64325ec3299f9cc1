// The visible bullet flies along its forward axis at its speed and destroys
// its object once its distance is spent.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Ref.h"
#include "game/weapons/firearms/SimpleBullet.h"
#include "tests/game/weapons/firearms/WeaponTestSupport.h"

namespace weapon_test {
namespace {

using character_test::kFrame;
using Ostrel::Weapon::SimpleBullet;

class SimpleBulletFlight : public WeaponFixture {};

TEST_F(SimpleBulletFlight, ItFliesForwardAtItsSpeedAndDiesOnceItsDistanceIsSpent) {
    struct Case {
        const char* what;
        // Speed is in metres per second, dist is the range left in metres, and yaw is in degrees
        // about the vertical.
        float speed, dist, yaw;
        int frames;
        bool alive;
    };
    // A frame of 1/32 s at 32 m/s is one metre.
    const std::vector<Case> cases = {
        {"flies 4 m ahead", 32, 10, 0, 4, true},
        {"turned right it flies along +x", 32, 10, 90, 3, true},
        {"exactly spent is not below 0", 32, 4, 0, 4, true},
        {"spent past 0 dies", 32, 4, 0, 5, false},
        {"the defaults fly 50 m/s", 50, 10000, 0, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& object = Make("Bullet");
        object.GetTransform().SetRotation(engine::Quaternion::Euler(0, c.yaw, 0));
        auto& bullet = object.AddComponent<SimpleBullet>();
        bullet.speed = c.speed;
        bullet.dist = c.dist;
        // The bullet may destroy its own object while the frames run, so survival is asked of this
        // Ref and not of the plain reference.
        const engine::Ref<engine::GameObject> ref(object);
        Frames(c.frames);
        ASSERT_EQ(ref.IsAlive(), c.alive);
        // Once the object is gone, neither it nor its bullet component may be read, so the
        // position checks are skipped.
        if (!c.alive) {
            continue;
        }
        // For example, 32 m/s over 4 frames of 1/32 s gives 4 m, and 50 m/s over 32 frames gives
        // 50 m.
        const float flown = c.speed * kFrame * static_cast<float>(c.frames);
        const engine::Vector3 expect =
            engine::Quaternion::Euler(0, c.yaw, 0) * engine::Vector3{0, 0, flown};
        const engine::Vector3 at = object.GetTransform().Position();
        EXPECT_NEAR(at.x, expect.x, 1e-3f);
        EXPECT_NEAR(at.y, 0, 1e-4f);
        EXPECT_NEAR(at.z, expect.z, 1e-3f);
        // The range counts down by the metres flown: 10 - 4 leaves 6. A range of 4 reaches 0 after
        // four frames and the bullet still lives; the fifth takes it below 0 and destroys it.
        EXPECT_NEAR(bullet.dist, c.dist - flown, 1e-2f);
        world.DestroyImmediate(&object);
    }
}

TEST_F(SimpleBulletFlight, ItsDefaultsAreFiftyMetresASecondForTenKilometres) {
    // Nothing is assigned here, so this checks the component's own initial values, whereas the
    // flight cases set both fields themselves.
    auto& bullet = Make("Bullet").AddComponent<SimpleBullet>();
    EXPECT_FLOAT_EQ(bullet.speed, 50);
    EXPECT_FLOAT_EQ(bullet.dist, 10000);
}

}  // namespace
}  // namespace weapon_test
