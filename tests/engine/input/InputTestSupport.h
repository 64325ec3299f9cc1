#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"

namespace engine {

// A world with its input system, run one frame at a time.
class InputWorldTest : public ::testing::Test {
protected:
    // Queues `events` for the next frame and runs it.
    void Frame(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& e : events) {
            input.Queue(e);
        }
        world.Step(1.0f / 30.0f);
    }

    World world;
    InputSystem& input = InputSystem::Of(world);
};

}  // namespace engine
