#pragma once

// What the see-through view's tests share: a level with a local player and
// a hologram manager, raw key input, and a light sensor whose reading the
// test sets.

#include "engine/core/Behaviour.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Shader.h"
#include "game/characters/hologram/HologramManager.h"
#include "game/characters/hologram/ILightLevel.h"
#include "game/characters/interaction/HologramView.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace hologram_test {

using character_test::CharacterController;
using character_test::kFrame;

class FakeLightSensor final : public engine::Behaviour, public Ostrel::Character::ILightLevel {
public:
    float light = 1.0f;
    [[nodiscard]] float MeasuredLight() const override { return light; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

class HologramFixture : public character_test::CharacterFixture {
protected:
    HologramFixture() { engine::Shader::ClearGlobals(); }
    ~HologramFixture() override {
        engine::Shader::ClearGlobals();
        Ostrel::Character::Interaction::HologramView::SetOn(false);
    }

    CharacterController& Player() {
        return MakeCharacter({.name = "Player", .tag = "Player", .guard = false});
    }
    HologramManager& Manager() { return Make("HologramManager").AddComponent<HologramManager>(); }
    void Key(engine::KeyCode key, bool down) {
        engine::InputSystem::Of(world).Queue(engine::InputEvent::KeyChange(key, down));
    }
};

}  // namespace hologram_test
