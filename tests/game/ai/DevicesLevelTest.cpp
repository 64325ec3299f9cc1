// The real Level_01 content: its turret deploying at the alert threshold and
// firing at the player in reach, its drone circling its post, its guards'
// appearances and the blood pool a guard leaves.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/blood/BloodFloor.h"
#include "game/ai/blood/BloodTrackManager.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/controllers/GuardConfig.h"
#include "game/ai/controllers/GuardType.h"
#include "game/ai/devices/DronMover.h"
#include "game/ai/devices/Turret.h"
#include "game/ai/security/SecurityManager.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "tests/game/ContentLevelFixture.h"

namespace ai_test {
namespace {

// These tests load the shipped level and step it at a fixed 30 frames a second, then judge its
// devices and guards by what can be observed: visibility, positions, health, materials and spawned
// objects. Each test calls Load first, because the objects it looks up exist only after the scene
// has loaded and taken one step. Time passes only through world steps, so a wait is a number of
// frames and does not depend on the speed of the machine.
constexpr float kFrame = 1.0f / 30.0f;

class DevicesLevel : public test_support::ContentLevelFixture {
protected:
    // The guard configuration is static and outlives a test, so it is reset on both sides: nothing
    // carries over from an earlier test or into a later one.
    DevicesLevel() { GuardConfig::ResetForTests(); }
    ~DevicesLevel() override { GuardConfig::ResetForTests(); }

    // A separate void method, not part of the constructor, because the ASSERT macros return from
    // the function they stand in and cannot be used in a constructor.
    void Load() {
        auto& scenes = engine::SceneManager::Of(world);
        ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
        ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
        ApplicationManager::FinishLoadScene = true;
        world.Step(kFrame);
    }
    void Seconds(float seconds) {
        // Rounds instead of truncating, because the division may land just under a whole number.
        // Half a second gives 15 steps, where a result of 14.999 cut down would give 14.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            world.Step(kFrame);
        }
    }
};

TEST_F(DevicesLevel, TheTurretDeploysAtTheThresholdAndShootsThePlayerInReach) {
    // Created before the level loads so that warnings logged during loading are caught as well.
    engine::LogCapture log;
    Load();
    Turret* turret = world.FindObjectOfType<Turret>();
    SecurityManager* security = SecurityManager::Instance();
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(security, nullptr);
    ASSERT_NE(player, nullptr);
    Seconds(0.5f);
    EXPECT_FALSE(turret->Visible()) << "calm at the start";

    // The player stands 4 m in front of the turret; the alert reaches the threshold.
    const engine::Transform& at = turret->GetTransform();
    // The turret's front lies against its Forward axis, hence the subtraction.
    player->GetTransform().SetPosition(at.Position() - at.Forward() * 4.0f);
    security->EnableOutflow = false;
    security->PreAlertLevel = 1.0f;
    // A negative value means not yet deployed. It also ends the loop, which stops at the first
    // frame the turret is visible or after 60 frames, which is 2 seconds.
    float shownWhenDeployed = -1;
    for (int frame = 0; frame < 60 && shownWhenDeployed < 0; ++frame) {
        const float shown = security->AlertLevel;
        world.Step(kFrame);
        if (turret->Visible()) {
            // The alert level may change before or after the turret reads it within one step, so
            // the larger of the values on either side of the step is the one compared with the
            // threshold.
            shownWhenDeployed = std::max(shown, security->AlertLevel);
        }
    }
    ASSERT_GE(shownWhenDeployed, 0.0f) << "deployed within 2 s of a full alert";
    EXPECT_GE(shownWhenDeployed, security->AlertTreshhold - 0.01f) << "not before the threshold";
    // Health and armour are added together so that a hit shows whichever of the two takes the
    // damage.
    const float before = player->Health + player->Armor;
    Seconds(3.0f);
    EXPECT_LT(player->Health + player->Armor, before) << "the turret's shots hit the player";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Turret '"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Установите"));
}

TEST_F(DevicesLevel, TheDroneCirclesItsPost) {
    Load();
    auto* drone = world.FindObjectOfType<Ostrel::AI::Controller::DronMover>();
    ASSERT_NE(drone, nullptr);
    const engine::Vector3 post = drone->TargetPos;
    EXPECT_NEAR(post.y, 0.1f, 1e-5f);
    float turned = 0;
    float lastAngle = 0;
    for (int frame = 0; frame < 300; ++frame) {
        world.Step(kFrame);
        const engine::Vector3 p = drone->GetTransform().Position();
        const float angle = std::atan2(p.z - post.z, p.x - post.x);
        // The first second is left out so that the drone can settle on its circle. The angle is
        // still stored on those frames, so the first difference counted has a true predecessor.
        if (frame > 30) {
            // The remainder removes the jump where atan2 wraps. Going from 3.1 to -3.1 gives a raw
            // difference of -6.2, which becomes about 0.08. The absolute value lets the drone
            // circle either way.
            turned += std::abs(std::remainder(angle - lastAngle, 6.2831853f));
            EXPECT_LT(std::hypot(p.x - post.x, p.z - post.z), 4.2f) << "it keeps to its circle";
        }
        lastAngle = angle;
    }
    // One radian is about 57 degrees, so a full lap is not required.
    EXPECT_GT(turned, 1.0f) << "the drone went round its post";
}

TEST_F(DevicesLevel, TheGuardsWearTheirTypesAndADeadGuardLeavesAPool) {
    Load();
    // At least two guards are needed, since the first two entries of bodies are compared below.
    ASSERT_GE(AIGuardController::Instances().size(), 2u);
    std::vector<std::string> bodies;
    for (AIGuardController* guard : AIGuardController::Instances()) {
        const auto* type = guard->GetGameObject().GetComponent<GuardType>();
        ASSERT_NE(type, nullptr);
        EXPECT_GE(type->Type, 1);
        const engine::Transform* body = guard->GetTransform().Find("Model/Body");
        ASSERT_NE(body, nullptr);
        bodies.push_back(
            body->GetGameObject().GetComponent<engine::MeshRenderer>()->SharedMaterial()->Name());
    }
    EXPECT_NE(bodies[0], bodies[1]) << "two looks";

    ASSERT_NE(BloodTrackManager::Instance(), nullptr);
    Ostrel::CharacterController* victim = AIGuardController::Instances().front()->Character();
    ASSERT_NE(victim, nullptr);
    victim->Kill(nullptr, true, true);
    // Gives the pool time to appear and to grow to its full scale of 1, which is checked below.
    Seconds(3.0f);
    const auto pools = world.FindObjectsOfType<BloodFloor>();
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_FLOAT_EQ(pools[0]->GetTransform().LocalScale().x, 1.0f) << "grown";

    // The player walks through the pool and on: a run of bloody prints.
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    const engine::Vector3 pool = pools[0]->GetTransform().Position();
    // The player starts 1.5 m to one side of the pool and is sent 3 m past it on the other, a
    // straight 4.5 m walk across its centre.
    player->GetTransform().SetPosition({pool.x + 1.5f, 0, pool.z});
    Seconds(0.2f);
    ASSERT_TRUE(player->MoveToDestination({pool.x - 3.0f, 0, pool.z}, 0.5f, 0.1f));
    Seconds(6.0f);
    int left = 0;
    int right = 0;
    for (engine::Transform* t : world.FindObjectsOfType<engine::Transform>()) {
        const std::string& name = t->GetGameObject().Name();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: Print_L2 counts and Old_Print_L does not.
        left += name.rfind("Print_L", 0) == 0 ? 1 : 0;
        right += name.rfind("Print_R", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_LE(left + right, 20) << "at most a run of ten on entering and one on leaving";
}

}  // namespace
}  // namespace ai_test
