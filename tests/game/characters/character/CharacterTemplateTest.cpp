// A character as an authored template carries it: the component type names
// and fields the templates use, with the controller listed before its
// companions (objects are made first and wake together).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/scene/ObjectBuilder.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Builds a guard from JSON through the object builder instead of MakeCharacter, then checks that
// its parts found each other and that a stun runs its full course. The tree is built first and
// Finish follows, after which one frame runs before the links are read. That order matters because
// the controller comes first in the component list, ahead of the companions it has to find.
class CharacterTemplate : public CharacterFixture {};

// "RaycastTarget" sits below "Spine" here, one level deeper than in MakeCharacter, so a search of
// the model's direct children would miss it. Health 12 and Armor 4 differ from their maximum of
// 20, which shows that the fields themselves were read.
const char* const kGuardTemplate = R"({
  "id": 1, "name": "Guard", "tag": "AI",
  "components": [
    {"id": 2, "type": "Ostrel.CharacterController",
     "fields": {"Health": 12, "Armor": 4, "MaxHealth": 20, "MaxArmor": 20, "StunTime": 10,
                "DecompositionDuration": 8}},
    {"id": 3, "type": "CapsuleCollider",
     "fields": {"center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}},
    {"id": 4, "type": "Ostrel.Character.ColliderController"},
    {"id": 5, "type": "engine.NavMeshAgent", "fields": {"Radius": 0.3, "Height": 1.8}},
    {"id": 6, "type": "Ostrel.Character.MovementController", "fields": {"MovementSpeed": 1.75}},
    {"id": 7, "type": "Ostrel.Character.AnimationController"},
    {"id": 8, "type": "VisibleObject"},
    {"id": 9, "type": "Ostrel.Character.Inventory"},
    {"id": 10, "type": "Ostrel.Environment.BaseContainer", "fields": {"IsPlayer": true}},
    {"id": 11, "type": "SerializationGate", "fields": {"myID": 31}}
  ],
  "children": [
    {"id": 20, "name": "Model",
     "components": [{"id": 21, "type": "Animator", "fields": {"controller": "Animation/Human"}}],
     "children": [
       {"id": 30, "name": "Spine", "children": [
         {"id": 31, "name": "RaycastTarget", "position": [0, 1.2, 0]}]},
       {"id": 40, "name": "Body", "components": [{"id": 41, "type": "SkinnedMeshRenderer"}]}
     ]}
  ]
})";

TEST_F(CharacterTemplate, AGuardTemplateMakesAWholeCharacterWithoutWarnings) {
    // Opened before the builder, so that a complaint about a type or field name while the tree is
    // built is counted too.
    LogCapture log;
    engine::ObjectBuilder builder(world, *level, "Guard.prefab.json");
    builder.LoadFromResources();
    engine::GameObject* guardObject =
        builder.BuildObjectTree(nlohmann::json::parse(kGuardTemplate), nullptr);
    builder.Finish();
    ASSERT_NE(guardObject, nullptr);
    // Runs one frame before the counts are read, so messages from waking and from the first update
    // are included.
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    CharacterController* guard = guardObject->GetComponent<CharacterController>();
    ASSERT_NE(guard, nullptr);
    EXPECT_FLOAT_EQ(guard->Health, 12);
    EXPECT_FLOAT_EQ(guard->Armor, 4);
    EXPECT_FLOAT_EQ(guard->StunTime, 10);
    EXPECT_NE(guard->GetMovementController(), nullptr);
    EXPECT_NE(guard->GetAnimationController(), nullptr);
    EXPECT_NE(guard->GetColliderController(), nullptr);
    EXPECT_NE(guard->GetVisibleObject(), nullptr);
    EXPECT_NE(guard->GetInventory(), nullptr);
    EXPECT_NE(guard->Mesh(), nullptr);
    ASSERT_NE(guard->RaycastTarget(), nullptr) << "found below the model, depth first";
    EXPECT_EQ(guard->RaycastTarget()->GetGameObject().Name(), "RaycastTarget");
    ASSERT_NE(guard->PersonalContainer(), nullptr);
    // The carry slot must point back to this controller as its owner.
    EXPECT_EQ(guard->PersonalContainer()->Owner(), guard);
    // The token is the save gate's myID from the template.
    EXPECT_EQ(guard->RecognitionToken(), 31);
    EXPECT_TRUE(guard->IsInMoveState());
    EXPECT_EQ(CharacterController::LocalPlayer(), nullptr);

    guard->Stun(nullptr, 1);
    // The template's StunTime is 10 but the call asks for 1 s, so the guard is already getting up
    // here. It stands again 5 s after the stun, which a 10 s stun would not allow.
    Seconds(1);
    EXPECT_TRUE(guard->Stunned) << "getting up";
    Seconds(4);
    EXPECT_FALSE(guard->Stunned);
    EXPECT_TRUE(guard->IsInMoveState());
}

}  // namespace
}  // namespace character_test
