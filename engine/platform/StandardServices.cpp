/*
 * Gives a world its physics, animator, audio and render services. Audio and render are added just
 * when the lookup returns null, so one installed beforehand stays in place.
 */
#include "engine/platform/StandardServices.h"

#include "engine/animation/AnimatorService.h"
#include "engine/audio/AudioService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderService.h"

namespace engine {

void InstallStandardServices(World& world) {
    (void)PhysicsWorld::Of(world);
    (void)AnimatorService::Of(world);
    if (world.GetService<AudioService>() == nullptr) {
        world.AddService<AudioService>(world);
    }
    if (world.GetService<RenderService>() == nullptr) {
        world.AddService<RenderService>();
    }
}

}  // namespace engine
