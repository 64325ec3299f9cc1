#pragma once

// The world services every game world runs with: input, physics,
// navigation, animators, audio, drawing (without a backend it only runs the
// camera hooks) and the interface. Hosts and whole-game tests call this once
// per world, before loading scenes.

#include "engine/core/World.h"

namespace engine {

// Adds the services the world does not have yet; safe to call twice.
void InstallStandardServices(World& world);

}  // namespace engine
