#pragma once

// What the checkpoint tests share: crates and markers (checkpoint components
// of every member kind the tests need) and a fixture with a world to make
// objects in. The types are registered in CheckpointFixture.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/save/ISaved.h"
#include "game/framework/save/Surrogates.h"

namespace Ostrel::GameSave::CheckpointTests {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

struct Supply {
    std::string Key;
    std::int32_t Count = 0;
    friend bool operator==(const Supply&, const Supply&) = default;
};

// The load order of every crate, as "name:OnLoad".
inline std::vector<std::string>& Loads() {
    static std::vector<std::string> loads;
    return loads;
}

class CrateBase : public engine::Behaviour, public ISaved {
public:
    float Health = 100;
    bool SecretFlag = false;  // private to the base: a derived crate does not write it
    void OnLoad() override { Loads().push_back(GetGameObject().Name() + ":OnLoad"); }
};

class Crate : public CrateBase {
public:
    bool Open = false;
    Vector3 Spot;
    Ref<GameObject> Target;
    std::vector<Supply> Items;

    [[nodiscard]] bool Stunned() const { return stunned_; }
    void SetStunned(bool value) { stunned_ = value; }
    [[nodiscard]] std::int32_t Weight() const { return 12; }

private:
    bool stunned_ = false;
};

// A checkpoint component without stored members.
class Marker : public engine::Behaviour, public ISaved {
public:
    void OnLoad() override { Loads().push_back(GetGameObject().Name() + ":Marker"); }
};

class Checkpoints : public ::testing::Test {
protected:
    void SetUp() override {
        Serialization::Surrogates::Init();
        Loads().clear();
    }

    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject& object = world.CreateGameObject(name);
        if (parent != nullptr) {
            object.GetTransform().SetParent(&parent->GetTransform());
        }
        return object;
    }

    engine::World world;
};

}  // namespace Ostrel::GameSave::CheckpointTests
