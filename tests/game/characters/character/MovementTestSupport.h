#pragma once

// What the movement tests share: the character world of CharacterFixture
// with the level's named layers, solid boxes (colliders on a named layer)
// and a navigation mesh built from them as a level builds it, from its
// build settings and the colliders of its floor and walls.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Layers.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {

inline constexpr int kInteractionLayer = 8;
inline constexpr int kVisibilityLayer = 9;
inline constexpr int kFloorLayer = 11;

class MovementFixture : public CharacterFixture {
protected:
    MovementFixture() {
        engine::Layers::Register(kInteractionLayer, "Interaction");
        engine::Layers::Register(kVisibilityLayer, "Visibility");
        engine::Layers::Register(kFloorLayer, "Floor");
    }

    // A solid box from its minimum to its maximum corner on `layer`.
    engine::GameObject& Box(const std::string& name, const engine::Vector3& min,
                            const engine::Vector3& max, int layer) {
        engine::GameObject& object = Make(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition((min + max) * 0.5f);
        object.AddComponent<engine::BoxCollider>().SetSize(max - min);
        return object;
    }
    // A floor slab whose top is at height 0.
    void Floor(float x0, float z0, float x1, float z1) {
        Box("Floor", {x0, -0.2f, z0}, {x1, 0.0f, z1}, kFloorLayer);
    }
    // A wall standing on the floor, `height` m high.
    engine::GameObject& Wall(float x0, float z0, float x1, float z1, float height = 2.0f) {
        return Box("Wall", {x0, 0.0f, z0}, {x1, height, z1}, kVisibilityLayer);
    }

    // Builds the level's mesh from the floor and walls made so far (0.3 m
    // agents on 0.1 m cells), as the level's build settings ask.
    void BuildMesh() {
        auto& settings = Make("Navigation").AddComponent<engine::NavMeshBuildSettings>();
        settings.agentRadius = 0.3f;
        settings.tileSize = 32;
        settings.includedLayers =
            static_cast<std::int32_t>(engine::LayerMask::GetMask({"Floor", "Visibility"}).value);
        ASSERT_EQ(engine::NavigationService::Of(world).Build(*level),
                  engine::NavMeshBuildStatus::Built);
    }

    // The test floor: 20 x 10 m (x 0..20, z 0..10), open at its ends, with a
    // wall across x 9.8..10.2 from z 0 to 7 that leaves a 3 m gap at the far
    // side, and a closed room (x 14..18, z 1..4) whose inside cannot be
    // reached.
    void WallAndRoom() {
        Floor(0, 0, 20, 10);
        Wall(9.8f, 0, 10.2f, 7);
        Wall(14, 1, 18, 1.4f);
        Wall(14, 3.6f, 18, 4);
        Wall(14, 1, 14.4f, 4);
        Wall(17.6f, 1, 18, 4);
        BuildMesh();
    }

    // A character of the template standing at `at`, facing +z.
    CharacterController& Place(const engine::Vector3& at, const Build& build = {}) {
        CharacterController& character = MakeCharacter(build);
        engine::GameObject& object = character.GetGameObject();
        object.SetLayer(kInteractionLayer);
        object.GetTransform().SetPosition(at);
        engine::NavMeshAgent& agent = *object.GetComponent<engine::NavMeshAgent>();
        agent.SetRadius(kCapsuleRadius);
        agent.SetHeight(kCapsuleHeight);
        (void)agent.Warp(at);
        return character;
    }
    CharacterController& PlacePlayer(const engine::Vector3& at) {
        Build build;
        build.name = "Player";
        build.tag = "Player";
        build.guard = false;
        build.focusArm = true;
        return Place(at, build);
    }

    static MovementController& MovementOf(const CharacterController& character) {
        return *character.GetMovementController();
    }
    static engine::NavMeshAgent& AgentOf(const CharacterController& character) {
        return *MovementOf(character).NavigationAgent();
    }
    static engine::Vector3 PositionOf(const CharacterController& character) {
        return character.GetTransform().Position();
    }
    // Runs frames until `done` holds; false when `limit` frames pass first.
    template <class F>
    bool RunUntil(F&& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }
};

}  // namespace character_test
