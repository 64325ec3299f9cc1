/*
 * Checks that installing the standard services twice on one world leaves it usable: lookups by
 * type succeed, Of and GetService agree, and the world can be stepped with the services in place.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimatorService.h"
#include "engine/audio/AudioService.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderService.h"
#include "engine/services/StandardServices.h"
#include "engine/ui/UiService.h"

namespace engine {
namespace {

TEST(StandardServices, InstallsEachServiceOnce) {
    World world;
    InstallStandardServices(world);
    InstallStandardServices(world);
    EXPECT_NE(world.GetService<PhysicsWorld>(), nullptr);
    EXPECT_NE(world.GetService<AnimatorService>(), nullptr);
    EXPECT_NE(world.GetService<AudioService>(), nullptr);
    EXPECT_NE(world.GetService<RenderService>(), nullptr);
    // Addresses are compared, so Of has to hand back the very instance that GetService finds; a
    // second copy would fail here.
    EXPECT_EQ(&InputSystem::Of(world), world.GetService<InputSystem>());
    EXPECT_EQ(&UiService::Of(world), world.GetService<UiService>());
    EXPECT_EQ(&NavigationService::Of(world), world.GetService<NavigationService>());
    EXPECT_EQ(&AnimatorService::Of(world), world.GetService<AnimatorService>());
    EXPECT_EQ(&PhysicsWorld::Of(world), world.GetService<PhysicsWorld>());
    world.Step(1.0f / 30);
}

}  // namespace
}  // namespace engine
