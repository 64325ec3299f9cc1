/*
 * Gives each render test its own world and scene and puts the process-wide device, pool and shader
 * state back to a known start both before and after the test. The builders return references to
 * components already placed in the world, ready to be changed. The free functions compare and
 * check vectors one component at a time.
 */
#pragma once

// Shared set-up of the render model's tests: a world with a fresh screen,
// pool and shader tables, and small builders of cameras and renderers.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/Shader.h"

namespace engine::render_test {

class RenderTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the world and scene already exist when
    // the screen size is set. Resetting here as well as in the destructor protects a test from
    // state left by code that does not use this fixture.
    RenderTest() {
        Device::ResetForTests();
        Device::SetScreen(1280, 720, 96);
        RenderTexturePool::Clear();
        Shader::ClearGlobals();
        Shader::ForgetAll();
    }
    // This runs before the members are destroyed, so the world and its objects still exist while
    // the tables are emptied.
    ~RenderTest() override {
        RenderTexturePool::Clear();
        Shader::ClearGlobals();
        Shader::ForgetAll();
        Device::ResetForTests();
    }

    // A camera object at `position` turned by `euler` degrees.
    Camera& MakeCamera(const std::string& name, const Vector3& position = {},
                       const Vector3& euler = {}) {
        GameObject& o = GameObject::Create(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }

    // A unit cube renderer centred at `position`.
    MeshRenderer& MakeCube(const std::string& name, const Vector3& position,
                           std::shared_ptr<Material> material = nullptr) {
        GameObject& o = CreatePrimitive(PrimitiveType::Cube);
        o.SetName(name);
        o.GetTransform().SetPosition(position);
        auto& r = *o.GetComponent<MeshRenderer>();
        // Without a material the cube keeps whatever CreatePrimitive gave it.
        if (material) {
            r.SetSharedMaterial(std::move(material));
        }
        return r;
    }

    // Declared before the world so that it is built first and destroyed last, and outlives
    // everything in the world.
    LogCapture log;
    World world;
    Scene& scene = world.CreateScene("Render");
};

// False as soon as one component is infinite or not a number.
inline bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The tolerance applies to each axis separately, not to the distance. A failure does not end the
// test, so all three axes are reported.
inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance,
                       const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace engine::render_test
