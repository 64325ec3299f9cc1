/*
 * Tests the turret from alarm to shot: it deploys when the alert level comes close enough to its
 * threshold, turns its head towards a player it can see, and fires through events in its
 * animation. The fixture builds a complete turret with templates made in memory, and the tests
 * then steer it through the alert level, the player's position, walls and smoke. Aiming and
 * shooting are also called directly where the animation would only add delay. Outcomes are read
 * from animator parameters, from the pooled sound players and from the clones that a shot leaves
 * in the level. Settings are static, so they are reset before and after each test.
 */
#include "game/ai/devices/Turret.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "game/ai/devices/TurretEventRetranslator.h"
#include "game/ai/security/SecurityManager.h"
#include "game/framework/config/GameSettings.h"
#include "game/weapons/firearms/SimpleBullet.h"
#include "game/world/visibility/VisionManager.h"
#include "tests/game/characters/character/MovementTestSupport.h"

namespace {

using Ostrel::CharacterController;
using Ostrel::Weapon::SimpleBullet;

// Makes a template in memory, so no prefab file is needed. Without components it yields a bare
// named object, which is enough where a test just counts clones.
std::shared_ptr<engine::Template> Named(const std::string& name,
                                        nlohmann::json components = nlohmann::json::array()) {
    return std::make_shared<engine::Template>(
        nlohmann::json{{"name", name}, {"components", std::move(components)}});
}

// A turret at the origin facing +z: its head 1.2 m up, the eye, barrel and
// two rifles on the head facing the head's back (the head looks away from
// its target and is rolled over, as the turret's aim rule has it), and its
// animator on a child with the event retranslator.
class TurretTest : public character_test::MovementFixture {
protected:
    TurretTest() {
        // Reset before anything else is built, so settings changed by an earlier test do not reach
        // this turret.
        GameSettings::ResetForTests();
        security = &Make("Security").AddComponent<SecurityManager>();
        security->EnableOutflow = false;
        engine::GameObject& root = Make("Turret");
        root.AddComponent<engine::NavMeshObstacle>();
        engine::GameObject& head = Make("Head", &root);
        head.GetTransform().SetLocalPosition({0, 1.2f, 0});
        const engine::Quaternion back = engine::Quaternion::Euler(0, 180, 0);
        engine::GameObject& eye = Make("Eye", &head);
        engine::GameObject& barrel = Make("Barrel", &head);
        barrel.GetTransform().SetLocalRotation(back);
        engine::GameObject& rifle0 = Make("Rifle0", &head);
        // The rifles sit 0.15 m to either side of the middle, so a bullet's x position later tells
        // which one fired.
        rifle0.GetTransform().SetLocalPosition({0.15f, 0, 0});
        rifle0.GetTransform().SetLocalRotation(back);
        engine::GameObject& rifle1 = Make("Rifle1", &head);
        rifle1.GetTransform().SetLocalPosition({-0.15f, 0, 0});
        rifle1.GetTransform().SetLocalRotation(back);
        engine::GameObject& model = Make("Model", &root);
        model.AddComponent<engine::Animator>().SetController(
            engine::Resources::Load<engine::AnimatorController>("Animation/Turret"));
        model.AddComponent<TurretEventRetranslator>();
        // The fields below can be filled only once the component exists, which is why the object
        // is switched off and on again at the end.
        turret = &root.AddComponent<Turret>();
        turret->Head = engine::Ref<engine::Transform>(head.GetTransform());
        turret->RaycastTarget = engine::Ref<engine::Transform>(eye.GetTransform());
        turret->FirePivot = engine::Ref<engine::Transform>(barrel.GetTransform());
        turret->RiflePivots = {engine::Ref<engine::Transform>(rifle0.GetTransform()),
                               engine::Ref<engine::Transform>(rifle1.GetTransform())};
        turret->Radius = 6.0f;
        turret->RotationSpeed = 360.0f;
        turret->Damage = 3.0f;
        // A speed of 0 keeps bullets at the muzzle, where the tests read their position to find
        // out which rifle fired.
        turret->BulletPrefab = Named(
            "Bullet", nlohmann::json::array(
                          {{{"type", "Ostrel.Weapon.SimpleBullet"}, {"fields", {{"speed", 0}}}}}));
        turret->BloodFxPrefab = Named("BloodFx");
        turret->HoleFxPrefab = Named("HoleFx");
        turret->BloodFloorFxPrefab = Named("BloodFloorFx");
        turret->FlashFxPrefab = Named("FlashFx");
        // The turret's own head rotation is fixed when it wakes.
        turret->GetGameObject().SetActive(false);
        turret->GetGameObject().SetActive(true);
    }
    ~TurretTest() override { GameSettings::ResetForTests(); }

    void Alert(float level) {
        // Both levels get the same value, so a test need not know which of them the turret
        // compares with its threshold.
        security->PreAlertLevel = level;
        security->AlertLevel = level;
    }
    [[nodiscard]] engine::Animator& AnimatorOf() const {
        return *turret->GetGameObject().GetComponentInChildren<engine::Animator>();
    }
    // The play time of the pooled player sounding `name`; nullopt when none does.
    [[nodiscard]] static std::optional<float> SoundTime(const std::string& name) {
        SoundManager* manager = SoundManager::Instance();
        if (manager == nullptr) {
            return std::nullopt;
        }
        // Players are pooled and may be gone, idle or without a clip, so these conditions are
        // checked before the name is compared. The first match wins; if one sound were playing
        // twice, the second play would not be seen.
        for (const auto& pooled : manager->PlayerPool()) {
            const SoundPlayer* player = pooled.Get();
            if (player != nullptr && player->isPlaying() && player->ClipConfig() &&
                player->ClipConfig()->Name == name) {
                return player->AudioSource()->Time();
            }
        }
        return std::nullopt;
    }
    [[nodiscard]] std::vector<engine::GameObject*> Made(const std::string& name) const {
        std::vector<engine::GameObject*> made;
        for (engine::GameObject* object : level->GetRootGameObjects()) {
            // The full name is compared, so "BloodFx" does not pick up "BloodFloorFx(Clone)".
            // Objects already marked for destruction are left out, so an effect that has ended
            // does not count.
            if (object->Name() == name + "(Clone)" && !object->IsDestroying()) {
                made.push_back(object);
            }
        }
        return made;
    }
    // Deploys the turret and lets its deploy sound play out.
    void Deploy() {
        Alert(1.0f);
        Seconds(1.5f);
        // A failed ASSERT in a helper returns from the helper alone; the calling test would go on
        // with a retracted turret and report further failures.
        ASSERT_TRUE(turret->Visible());
    }
    // Angle in degrees between where the barrel points and the player.
    [[nodiscard]] float BarrelError(const CharacterController& player) const {
        const engine::Transform& barrel = *turret->FirePivot.Get();
        engine::Vector3 to = player.GetTransform().Position() - turret->GetTransform().Position();
        engine::Vector3 forward = barrel.Forward();
        // Heights are dropped on both vectors, because the barrel sits 1.2 m up while the player's
        // position is at the feet; this measures the turn and not the tilt.
        to.y = 0;
        forward.y = 0;
        const float cosine = engine::Vector3::Dot(to.Normalized(), forward.Normalized());
        // Rounding can push the cosine of two equal directions slightly past 1, for which acos
        // gives NaN; the clamp prevents that. The factor converts radians to degrees.
        return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 57.29578f;
    }

    SecurityManager* security = nullptr;
    Turret* turret = nullptr;
};

// ---- deployment ----

TEST_F(TurretTest, ItDeploysWithinAHundredthOfTheThresholdAndSoundsEachChangeOnce) {
    struct Step {
        const char* what;
        float alert;
        bool visible;
        const char* sounding;  // the deployment sound playing after the step; null: none
        bool fresh;            // that sound started in this step
    };
    // The steps run in order on one turret and each continues from the state the last one left.
    // With a threshold of 0.7 and a margin of 0.01 the turret deploys above about 0.69, so 0.695
    // is enough while 0.685 is not.
    const std::vector<Step> steps = {
        {"calm: retracted and silent from the start", 0.0f, false, nullptr, false},
        {"0.695 against 0.7 deploys with its sound", 0.695f, true, "Turret_open", true},
        {"staying deployed does not play it again", 0.695f, true, "Turret_open", false},
        {"0.68 retracts with the close sound", 0.68f, false, "Turret_close", true},
        {"staying retracted does not play it again", 0.68f, false, "Turret_close", false},
        {"0.685 is not close enough", 0.685f, false, "Turret_close", false},
    };
    security->AlertTreshhold = 0.7f;
    auto* obstacle = turret->GetGameObject().GetComponent<engine::NavMeshObstacle>();
    float lastTime = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Alert(step.alert);
        Frames(4);
        EXPECT_EQ(turret->Visible(), step.visible);
        EXPECT_EQ(AnimatorOf().GetBool("Visible"), step.visible);
        // The obstacle follows the deployment, so agents have to walk round the turret only while
        // it is out.
        EXPECT_EQ(obstacle->Enabled(), step.visible);
        const std::optional<float> open = SoundTime("Turret_open");
        const std::optional<float> close = SoundTime("Turret_close");
        if (step.sounding == nullptr) {
            EXPECT_FALSE(open.has_value());
            EXPECT_FALSE(close.has_value());
            // The first step has no play time to record, so lastTime stays at 0 for the steps
            // after it.
            continue;
        }
        const std::optional<float> time =
            std::string(step.sounding) == "Turret_open" ? open : close;
        // The sound has to be playing before its time is read, so the test stops here if it is
        // not.
        ASSERT_TRUE(time.has_value());
        if (step.fresh) {
            // Four frames were run, so a sound begun in this step can have played for four at
            // most; the half frame on top absorbs rounding.
            EXPECT_LT(*time, 4.5f * character_test::kFrame) << "started within these frames";
        } else {
            // A sound that had been started again would show a shorter time than in the step
            // before, so a longer one proves that it is still the same play.
            EXPECT_GT(*time, lastTime) << "still the first play, not started again";
        }
        lastTime = *time;
    }
}

// ---- aim ----

TEST_F(TurretTest, ThePlayerIsInSightOnlyStrictlyWithinRadiusAndUnblocked) {
    struct Case {
        const char* what;
        float distance;  // straight ahead of the turret, metres
        bool wall;       // a wall halfway
        bool inSight;
    };
    // 5.99 and 6 stand on either side of the Radius of 6 and show that the comparison is strict.
    // The last row is within range, so that the wall alone can be the reason for losing sight.
    const std::vector<Case> cases = {
        {"well inside", 3.0f, false, true},
        {"just inside", 5.99f, false, true},
        {"exactly at Radius is out of range", 6.0f, false, false},
        {"beyond", 8.0f, false, false},
        {"behind a wall", 4.0f, true, false},
    };
    CharacterController& player = PlacePlayer({0, 0, 3});
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wall stands at z 2, halfway to the player at 4 m, and exists for this case alone.
        engine::GameObject* wall = c.wall ? &Wall(-1, 1.9f, 1, 2.1f, 3.0f) : nullptr;
        player.GetTransform().SetPosition({0, 0, c.distance});
        // The player and the wall were just moved or made, so the world takes one fixed step
        // before the sight ray is cast. UpdateAim is then called directly, which ties its result
        // to this position.
        world.Step(world.GetClock().FixedDeltaTime());
        EXPECT_EQ(turret->UpdateAim(), c.inSight);
        if (wall != nullptr) {
            world.DestroyImmediate(wall);
        }
    }
}

TEST_F(TurretTest, TheHeadRestsUntilFirstSightThenTurnsOnTowardsTheLastSighting) {
    CharacterController& player = PlacePlayer({0, 0, 4});
    // The wall is up before the turret deploys, so the player is not sighted during the deployment
    // either.
    engine::GameObject& wall = Wall(-1, 1.9f, 1, 2.1f, 3.0f);
    Deploy();
    const engine::Quaternion rest = turret->Head.Get()->Rotation();
    // An empty target means there has been no sighting yet, which is different from a target that
    // equals the resting pose.
    EXPECT_FALSE(turret->TargetRotation().has_value()) << "never sighted";
    Seconds(0.5f);
    EXPECT_NEAR(engine::Quaternion::Angle(turret->Head.Get()->Rotation(), rest), 0.0f, 1e-3f);
    EXPECT_FALSE(AnimatorOf().GetBool("Fire"));

    world.DestroyImmediate(&wall);
    // Slowed from 360 to 90 degrees a second, so that a single frame of clear sight gives a target
    // but leaves most of the turn still to be done.
    turret->RotationSpeed = 90.0f;
    Frames(1);
    ASSERT_TRUE(turret->TargetRotation().has_value());
    const engine::Quaternion target = *turret->TargetRotation();
    for (float v : {target.x, target.y, target.z, target.w}) {
        // A rotation built from a degenerate direction would hold NaN, and comparisons further
        // down would then fail without showing why.
        EXPECT_FALSE(std::isnan(v));
    }
    // Hidden again behind a wall before the head got there: it goes on turning.
    Wall(-1, 1.9f, 1, 2.1f, 3.0f);
    // Measured after the new wall is up and before more frames run, so the progress found below is
    // made without sight of the player.
    const float before = engine::Quaternion::Angle(turret->CurrentRotation(), target);
    Seconds(0.5f);
    const float after = engine::Quaternion::Angle(turret->CurrentRotation(), target);
    // Shows that there was a real turn left to make; otherwise the comparison after it could pass
    // on rounding alone.
    EXPECT_GT(before, 10.0f);
    EXPECT_LT(after, before);
    EXPECT_EQ(turret->TargetRotation()->w, target.w) << "no new target behind the wall";
    (void)player;
}

TEST_F(TurretTest, ItFiresOnceTheBarrelPointsAtThePlayerAndStopsAtOnceInSmoke) {
    // The player stands about 27 degrees to the side of the turret's forward direction, so the
    // barrel has to turn before it can fire.
    CharacterController& player = PlacePlayer({2, 0, 4});
    turret->RotationSpeed = 120.0f;
    Deploy();
    ASSERT_TRUE(RunUntil([&] { return AnimatorOf().GetBool("Fire"); }, 90));
    EXPECT_LT(BarrelError(player), 5.0f) << "fires only once the barrel is on the player";

    Make("Vision").AddComponent<VisionManager>().RegisterSmoke(player.GetTransform().Position(),
                                                               2.0f);
    // A single frame has to be enough both to mark the player as in smoke and to clear Fire;
    // running more would hide a delay.
    Frames(1);
    ASSERT_TRUE(player.IsInSmoke);
    EXPECT_FALSE(AnimatorOf().GetBool("Fire"));
    const engine::Quaternion held = turret->Head.Get()->Rotation();
    // The new place is about 1.12 m from the cloud's centre and so inside its 2 m radius. Seen
    // from the turret the bearing changes from about 27 to 16 degrees, so a head that still
    // followed the player would visibly turn.
    player.GetTransform().SetPosition({1, 0, 3.5f});  // elsewhere, still in the cloud
    Seconds(0.5f);
    ASSERT_TRUE(player.IsInSmoke);
    // Smoke differs from a wall here: the head holds its pose and does not follow the player
    // through the cloud.
    EXPECT_NEAR(engine::Quaternion::Angle(turret->Head.Get()->Rotation(), held), 0.0f, 1e-3f);
    EXPECT_FALSE(AnimatorOf().GetBool("Fire"));
}

// ---- shots ----

TEST_F(TurretTest, AShotHitsTheFirstDamagableAndLeavesItsEffects) {
    struct Case {
        const char* what;
        bool guardInFront;
        bool wallInFront;
        bool blood;
        float guardHealthLost;
        float bulletDist;  // 0: Radius
        int bloodFx, bloodFloorFx, holes;
    };
    // The distances come from the scene: the guard's centre is 2 m away and the shot meets its
    // body at 1.7 m, while the wall's near face is at 1.3 m. The second row repeats the first with
    // the setting off, and damage and distance stay the same, so the setting governs the effects
    // alone.
    const std::vector<Case> cases = {
        {"a guard in front of the player takes the shot", true, false, true, 3.0f, 1.7f, 1, 1, 0},
        {"without the Blood setting no blood effects", true, false, false, 3.0f, 1.7f, 0, 0, 0},
        {"a wall gets a hole", false, true, true, 0.0f, 1.3f, 0, 0, 1},
        {"nothing hit: the bullet flies Radius", false, false, true, 0.0f, 0.0f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the shot, since the effects are made while Shoot runs.
        GameSettings::Settings().Blood.SetValue(c.blood);
        // Rifle 0 looks along -z from (0.15, 1.2, 0).
        character_test::Build build;
        // Without armor the turret's damage of 3 comes off Health in full, which is what the table
        // expects.
        build.armor = 0;
        CharacterController* guard = nullptr;
        if (c.guardInFront) {
            guard = &MakeCharacter(build);
            // In line with rifle 0 at x 0.15 and behind the turret, because the resting head
            // points the rifles along -z.
            guard->GetTransform().SetPosition({0.15f, 0, -2});
        }
        engine::GameObject* wall = c.wallInFront ? &Wall(-1, -1.5f, 1, -1.3f) : nullptr;
        Frames(2);
        const float health = guard != nullptr ? guard->Health : 0.0f;
        // Called directly, so the turret needs neither an alert nor a player in sight, and exactly
        // one shot is fired.
        turret->Shoot(0);
        const std::vector<engine::GameObject*> bullets = Made("Bullet");
        ASSERT_EQ(bullets.size(), 1u);
        const float dist = bullets[0]->GetComponent<SimpleBullet>()->dist;
        EXPECT_NEAR(dist, c.bulletDist > 0 ? c.bulletDist : turret->Radius, 0.05f);
        EXPECT_NEAR(bullets[0]->GetTransform().Position().x, 0.15f, 1e-4f);
        EXPECT_EQ(Made("FlashFx").size(), 1u);
        EXPECT_EQ(static_cast<int>(Made("BloodFx").size()), c.bloodFx);
        EXPECT_EQ(static_cast<int>(Made("BloodFloorFx").size()), c.bloodFloorFx);
        EXPECT_EQ(static_cast<int>(Made("HoleFx").size()), c.holes);
        if (c.bloodFloorFx > 0) {
            // The floor effect is laid at 0.01 although the shot travels at a height of 1.2 m, so
            // it does not hang where the hit was.
            EXPECT_NEAR(Made("BloodFloorFx")[0]->GetTransform().Position().y, 0.01f, 1e-5f);
        }
        if (guard != nullptr) {
            EXPECT_NEAR(health - guard->Health, c.guardHealthLost, 1e-4f);
            EXPECT_TRUE(SoundTime("Bullet_hitbody").has_value());
            world.DestroyImmediate(&guard->GetGameObject());
        }
        EXPECT_TRUE(SoundTime("Turret_shot").has_value());
        if (wall != nullptr) {
            world.DestroyImmediate(wall);
        }
        // The objects a shot leaves behind would be counted again in the next case, so they are
        // removed here by name.
        for (const char* made : {"Bullet", "FlashFx", "BloodFx", "BloodFloorFx", "HoleFx"}) {
            for (engine::GameObject* object : Made(made)) {
                world.DestroyImmediate(object);
            }
        }
    }
}

TEST_F(TurretTest, MissingTemplatesAndRiflesAreWarnedAboutAndSkipped) {
    struct Case {
        const char* what;
        int rifle;
        const char* cleared;  // the template field set to none
        // A part of the warning that has to appear in the log. One of the texts is in Russian and
        // means "Set FlashFxPrefab in the weapon"; it must match the logged text exactly.
        const char* warning;
        bool shot;  // a bullet was spawned
        int flashes;
    };
    // The turret has two rifles, so index 2 is the first one past the end. A missing bullet
    // template prevents the shot, while a missing flash costs only the flash itself.
    const std::vector<Case> cases = {
        {"no bullet template: no shot", 0, "BulletPrefab", "BulletPrefab is not set", false, 0},
        {"no flash: the shot without it", 0, "FlashFxPrefab", "Установите FlashFxPrefab в оружии",
         true, 0},
        {"a rifle index beyond the pivots", 2, "", "asks for rifle 2", false, 0},
        {"a negative rifle index", -1, "", "asks for rifle -1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One turret serves the whole table, so both templates are kept and put back after the
        // shot; otherwise a later case would fail for the reason of an earlier one.
        const auto bullet = turret->BulletPrefab;
        const auto flash = turret->FlashFxPrefab;
        const std::string cleared = c.cleared;
        if (cleared == "BulletPrefab") {
            turret->BulletPrefab = nullptr;
        } else if (cleared == "FlashFxPrefab") {
            turret->FlashFxPrefab = nullptr;
        }
        engine::LogCapture log;
        turret->Shoot(c.rifle);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        EXPECT_EQ(Made("Bullet").size(), c.shot ? 1u : 0u);
        EXPECT_EQ(static_cast<int>(Made("FlashFx").size()), c.flashes);
        // Only bullets need clearing, since no row of this table leaves a flash behind.
        for (engine::GameObject* object : Made("Bullet")) {
            world.DestroyImmediate(object);
        }
        turret->BulletPrefab = bullet;
        turret->FlashFxPrefab = flash;
    }
}

TEST_F(TurretTest, TheFiringAnimationsEventsShootFromTheRiflesTheyName) {
    CharacterController& player = PlacePlayer({0, 0, 4});
    turret->FireSpeed = 2.0f;
    // Small enough for the player to live through the burst, as a dead target could end the firing
    // early.
    turret->Damage = 0.01f;
    // FireSpeed was changed after the turret woke in the fixture, so it is switched off and on for
    // the new value to reach the animator; the last check of the test reads it there.
    turret->GetGameObject().SetActive(false);
    turret->GetGameObject().SetActive(true);
    Deploy();
    ASSERT_TRUE(RunUntil([&] { return AnimatorOf().GetBool("Fire"); }, 90));
    // Health and armor are added up because a hit may be taken by the armor first.
    const float healthBefore = player.Health + player.Armor;
    Seconds(0.5f);  // two loops of the 0.5 s clip at double speed
    std::vector<float> muzzles;
    for (engine::GameObject* bullet : Made("Bullet")) {
        // The player stands straight ahead, so the rifles keep their 0.15 m to either side and x
        // alone identifies the one that fired.
        muzzles.push_back(bullet->GetTransform().Position().x);
    }
    ASSERT_GE(muzzles.size(), 3u);
    bool left = false;
    bool right = false;
    for (float x : muzzles) {
        // The limit of 0.1 lies inside the rifle offset of 0.15, which leaves room for a head that
        // is not turned quite exactly.
        left = left || x < -0.1f;
        right = right || x > 0.1f;
    }
    EXPECT_TRUE(left && right) << "both rifle indices fire";
    EXPECT_LT(player.Health + player.Armor, healthBefore);
    EXPECT_FLOAT_EQ(AnimatorOf().GetFloat("FireSpeed"), 2.0f);
}

}  // namespace
