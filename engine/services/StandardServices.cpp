/*
 * Sets up a world's standard services in a fixed order, going through each service's own Of
 * function or, for audio and rendering, adding it directly.
 */
#include "engine/services/StandardServices.h"

#include "engine/animation/AnimatorService.h"
#include "engine/audio/AudioService.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderService.h"
#include "engine/ui/UiService.h"

namespace engine {

void InstallStandardServices(World& world) {
    (void)InputSystem::Of(world);
    (void)PhysicsWorld::Of(world);
    // Agents move after Update and before the animators read their speed.
    (void)NavigationService::Of(world);
    (void)AnimatorService::Of(world);
    // Looking first keeps a service that was added to this world beforehand.
    if (world.GetService<AudioService>() == nullptr) {
        world.AddService<AudioService>(world);
    }
    if (world.GetService<RenderService>() == nullptr) {
        world.AddService<RenderService>();
    }
    (void)UiService::Of(world);
}

}  // namespace engine
