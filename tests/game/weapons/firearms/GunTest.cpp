// The gun: a shot's ray damages every damageable part of what it hits
// (a character through armour, then health) and stops at walls; CheckAttack
// answers whether the ray reaches a target; a shot uses a bullet, waits for
// the fire rate, counts "WeaponUsed" for the local player, emits its noise
// through the seam and shows as a line for a few frames.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/DebugDraw.h"
#include "engine/core/Layers.h"
#include "game/characters/character/IDamagable.h"
#include "game/weapons/firearms/GunNoise.h"
#include "tests/game/weapons/firearms/WeaponTestSupport.h"

namespace weapon_test {
namespace {

using Ostrel::Weapon::EmitGunNoise;
using Ostrel::Weapon::GunNoiseKind;

// A second damageable part on the target's object, counting its hits.
class HitCounter final : public engine::Behaviour, public Ostrel::IDamagable {
public:
    int hits = 0;
    // This sums the raw points passed to OnDamage, with no armour taken off, so a test can compare
    // it with the gun's full Damage.
    float damage = 0;
    engine::GameObject* attacker = nullptr;
    [[nodiscard]] bool IsLocalPlayer() const override { return false; }
    [[nodiscard]] bool EnemyDamage() const override { return true; }
    void OnDamage(engine::GameObject* by, float points) override {
        ++hits;
        damage += points;
        attacker = by;
    }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

// One emission as the seam reported it. The source is a borrowed pointer that the record does not
// keep alive, so compare it before the shooter is destroyed.
struct Noise {
    engine::GameObject* source;
    GunNoiseKind kind;
};
// RecordNoise is a plain function with no state of its own, so the record lives in a
// function-local static. It outlasts a single test, which is why the fixture's constructor and
// each noise case clear it.
std::vector<Noise>& Noises() {
    static std::vector<Noise> noises;
    return noises;
}
void RecordNoise(engine::GameObject& source, GunNoiseKind kind) {
    Noises().push_back({&source, kind});
}

constexpr float kTargetDistance = 5;

class GunShot : public WeaponFixture {
protected:
    // Empties the shared record so that noises from an earlier test cannot be counted in this one.
    GunShot() { Noises().clear(); }

    // A shooter at the origin facing +z with a pistol of `bullets`.
    Gun& ArmShooter(int bullets, const character_test::Build& build = {}) {
        // The gun only exists once slot 0 is selected, so ChangeWeapon must run before GunOf asks
        // the arsenal for its current weapon.
        Arsenal& arsenal = MakeArmed({{"Pistol", bullets}}, build);
        arsenal.ChangeWeapon(0, false);
        // Each call replaces this pointer, so a loop that arms a new shooter per case always
        // checks the bullets of the current one.
        shooterArsenal = &arsenal;
        Gun* gun = GunOf(arsenal);
        EXPECT_NE(gun, nullptr);
        return *gun;
    }
    CharacterController& MakeTarget(const engine::Vector3& position, float armor = 5) {
        // With the default armour of 5, one hit of 10 leaves armour at 0 and health at 20 - 5 =
        // 15. Passing armour 0 makes the whole hit count against health.
        CharacterController& target =
            MakeCharacter({.name = "Target", .health = 20, .armor = armor});
        // The half turn about the vertical makes a target placed on +z face back towards the
        // shooter at the origin.
        target.GetTransform().SetPositionAndRotation(position,
                                                     engine::Quaternion::Euler(0, 180, 0));
        return target;
    }

    Arsenal* shooterArsenal = nullptr;
};

TEST_F(GunShot, TheRayRunsAlongTheBarrelFromBehindTheMuzzle) {
    Gun& gun = ArmShooter(1);
    engine::Ray ray;
    ASSERT_TRUE(gun.ShotRay(ray));
    EXPECT_NEAR(ray.direction.x, 0, 1e-4f);
    EXPECT_NEAR(ray.direction.y, 0, 1e-4f);
    EXPECT_NEAR(ray.direction.z, 1, 1e-4f) << "the barrel points where the character faces";
    // The socket sits at z 0.3 and the shot slot 0.15 further on, so the muzzle is expected at z
    // 0.45. The ray starts RaycastOffset behind that point, at the socket's height of 1.2.
    const engine::Vector3 muzzle = gun.ShotSlot().Position();
    EXPECT_NEAR(muzzle.z, kSocket.z + 0.15f, 1e-4f) << "the template's shot slot";
    EXPECT_NEAR(ray.origin.z, muzzle.z - gun.RaycastOffset, 1e-4f);
    EXPECT_NEAR(ray.origin.y, kSocket.y, 1e-4f);
}

TEST_F(GunShot, AShotDamagesEveryDamageablePartOfTheHitObjectUnlessAWallStandsBetween) {
    struct Case {
        const char* what;
        bool wall;
        const char* wallLayer;  // null: the default layer
        bool hit;
    };
    const std::vector<Case> cases = {
        {"open line", false, nullptr, true},
        {"a wall between", true, nullptr, false},
        {"a window between is shot through", true, "Window", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gun& gun = ArmShooter(12);
        CharacterController& target = MakeTarget({0, 0, kTargetDistance});
        auto& counter = target.GetGameObject().AddComponent<HitCounter>();
        engine::GameObject* wall = nullptr;
        if (c.wall) {
            // The lookup by name works because the fixture's constructor has already registered
            // the content's layers. Layer 0 stands for the default.
            const int layer = c.wallLayer ? engine::Layers::NameToLayer(c.wallLayer) : 0;
            // The box is 2 m high around y = 1, so it spans 0 to 2 and the ray at height 1.2 must
            // cross it. At z 2.5 it stands halfway to the target.
            wall = &MakeWall({0, 1, 2.5f}, {4, 2, 0.2f}, layer);
        }
        ASSERT_TRUE(gun.Fire(0)) << "a shot is fired whether or not it hits";
        // A blocked shot costs a bullet as well: 12 becomes 11 in all three cases.
        EXPECT_EQ(shooterArsenal->Equipment[0].Bullets, 11);
        EXPECT_FLOAT_EQ(target.Armor, c.hit ? 0 : 5) << "armour takes the first 5 of 10";
        EXPECT_FLOAT_EQ(target.Health, c.hit ? 15 : 20);
        EXPECT_EQ(counter.hits, c.hit ? 1 : 0);
        if (c.hit) {
            // The second part receives the full damage, not what the character's armour let
            // through, so each damageable part is hit independently.
            EXPECT_FLOAT_EQ(counter.damage, gun.Damage);
            // The attacker reported is the character object that carries the arsenal, not the
            // weapon object under its socket.
            EXPECT_EQ(counter.attacker, &shooterArsenal->GetGameObject());
        }
        const CharacterController* shooter = gun.Owner();
        EXPECT_FLOAT_EQ(shooter->Health, 20) << "the shooter's own capsule is not hit";
        // Every case builds its shooter at the origin and its target on the same spot, so the old
        // ones must go at once or they would stand in the next case's line of fire.
        world.DestroyImmediate(&shooterArsenal->GetGameObject());
        world.DestroyImmediate(&target.GetGameObject());
        if (wall != nullptr) {
            world.DestroyImmediate(wall);
        }
    }
}

TEST_F(GunShot, AShotShowsAsALineFromTheMuzzleToTheHitPointForAFewFrames) {
    Gun& gun = ArmShooter(3);
    MakeWall({0, 1, 2.5f}, {4, 2, 0.2f});
    Frames(1);
    ASSERT_TRUE(gun.Fire(0));
    const engine::Vector3 muzzle = gun.ShotSlot().Position();
    // The loop runs one step past the last visible frame. The line must be there right after the
    // shot (frame 0) and up to kShotLineFrames inclusive, then be gone on the next check.
    for (int frame = 0; frame <= Gun::kShotLineFrames + 1; ++frame) {
        SCOPED_TRACE(frame);
        const auto lines = engine::DebugDraw::Lines();
        if (frame <= Gun::kShotLineFrames) {
            // A fatal assertion, because the lines below index the first entry.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NEAR(lines[0].from.z, muzzle.z, 1e-4f);
            // The wall is centred at z 2.5 and 0.2 thick, so its near face lies at 2.5 - 0.1 =
            // 2.4.
            EXPECT_NEAR(lines[0].to.z, 2.4f, 1e-3f) << "ends on the wall's near face";
        } else {
            EXPECT_TRUE(lines.empty());
        }
        Frames(1);
    }
}

TEST_F(GunShot, CheckAttackAnswersWhetherTheFirstColliderHitIsTheTarget) {
    struct Case {
        const char* what;
        engine::Vector3 target;
        bool wall;
        // The character in between is built by MakeTarget too, so this case shows that CheckAttack
        // tells one character from another and does not accept just any.
        bool between;  // another character between shooter and target
        bool expect;
    };
    const std::vector<Case> cases = {
        {"in front", {0, 0, kTargetDistance}, false, false, true},
        {"behind a wall", {0, 0, kTargetDistance}, true, false, false},
        {"another character in the way", {0, 0, kTargetDistance}, false, true, false},
        {"off to the side", {3, 0, kTargetDistance}, false, false, false},
        {"behind the shooter", {0, 0, -kTargetDistance}, false, false, false},
        {"beyond the reach", {0, 0, 40}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gun& gun = ArmShooter(1);
        CharacterController& target = MakeTarget(c.target);
        engine::GameObject* wall = c.wall ? &MakeWall({0, 1, 2.5f}, {4, 2, 0.2f}) : nullptr;
        // Placed at z 2.5, on the line to the target at z 5, so the ray meets this character
        // first.
        CharacterController* other = c.between ? &MakeTarget({0, 0, 2.5f}) : nullptr;
        EXPECT_EQ(gun.CheckAttack(target), c.expect);
        // CheckAttack is a pure question: the single bullet must still be in the slot, whatever
        // the answer.
        EXPECT_EQ(shooterArsenal->Equipment[0].Bullets, 1) << "checking fires nothing";
        world.DestroyImmediate(&shooterArsenal->GetGameObject());
        world.DestroyImmediate(&target.GetGameObject());
        if (wall != nullptr) {
            world.DestroyImmediate(wall);
        }
        if (other != nullptr) {
            world.DestroyImmediate(&other->GetGameObject());
        }
    }
}

TEST_F(GunShot, OnlyTheLocalPlayersShotsCountAndEachShotEmitsItsNoise) {
    struct Case {
        const char* what;
        character_test::Build build;
        // The expected number of "WeaponUsedPistol" events after two shots, which is 0 for a guard
        // although its shots do emit noise.
        int counted;
        GunNoiseKind noise;
    };
    const std::vector<Case> cases = {
        {"the local player",
         {.name = "Player", .tag = "Player", .guard = false},
         2,
         GunNoiseKind::GunNoise},
        {"a guard", {}, 0, GunNoiseKind::GuardGunNoise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The statistics are global, so without this reset the player's two counted shots would
        // show up in the guard's case.
        Statistics::LevelStatisticsData = {};
        Noises().clear();
        // Fills the noise seam with the recorder for the rest of this iteration. It must be in
        // place before the first shot.
        const decltype(EmitGunNoise)::Scoped filled(EmitGunNoise, &RecordNoise);
        Gun& gun = ArmShooter(5, c.build);
        ASSERT_TRUE(gun.Fire(0));
        // Without this wait the second shot would fall within the fire rate and be refused.
        Seconds(gun.FireRate);
        ASSERT_TRUE(gun.Fire(0));
        // The event name is "WeaponUsed" followed by the name of the slot's weapon.
        EXPECT_EQ(Statistics::LevelStatisticsData.GetEventCount("WeaponUsedPistol"), c.counted);
        ASSERT_EQ(Noises().size(), 2u);
        EXPECT_EQ(Noises()[0].source, &shooterArsenal->GetGameObject());
        EXPECT_EQ(Noises()[0].kind, c.noise);
        world.DestroyImmediate(&shooterArsenal->GetGameObject());
    }
}

TEST_F(GunShot, AShotIsRefusedUntilTheWeaponIsReadyAndWhileTheSlotHasNoBullet) {
    Statistics::LevelStatisticsData = {};
    // An empty seam must not stop a shot: Fire still has to succeed with nobody listening.
    const decltype(EmitGunNoise)::Scoped unfilled(EmitGunNoise, nullptr);
    Gun& gun = ArmShooter(2, {.name = "Player", .tag = "Player", .guard = false});
    // With no armour, health alone takes the hits: 20 - 10 - 10 = 0 after the two shots that are
    // allowed.
    CharacterController& target = MakeTarget({0, 0, kTargetDistance}, 0);
    ASSERT_TRUE(gun.Fire(0)) << "unfilled, the noise seam is silent";
    EXPECT_FALSE(gun.Fire(0)) << "within the fire rate";
    Seconds(gun.FireRate);
    ASSERT_TRUE(gun.Fire(0));
    // Waiting out the fire rate again leaves the empty slot as the only reason for the next
    // refusal.
    Seconds(gun.FireRate);
    EXPECT_FALSE(gun.Fire(0)) << "no bullet left";
    EXPECT_EQ(shooterArsenal->Equipment[0].Bullets, 0);
    // Fire is called four times but only two shots go off, so refused shots must not be counted.
    EXPECT_EQ(Statistics::LevelStatisticsData.GetEventCount("WeaponUsedPistol"), 2);
    EXPECT_FLOAT_EQ(target.Health, 0) << "two hits of 10";
}

TEST_F(GunShot, AWeaponOutsideAnArsenalHasNoBullets) {
    // This gun has no arsenal above it and so no equipment slot to draw a bullet from, which is
    // why Fire must return false.
    engine::GameObject& loose = Make("LooseGun");
    Gun& gun = loose.AddComponent<Gun>();
    EXPECT_FALSE(gun.Fire(0));
    CharacterController& target = MakeTarget({0, 0, 1});
    EXPECT_FLOAT_EQ(target.Health, 20);
}

}  // namespace
}  // namespace weapon_test
