#pragma once

// A small interface scene for the toolkit's tests: a world with a screen of
// a known size, one overlay canvas with a ray caster, an event system, and
// helpers that make widgets and feed pointer input through the input system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetScreen(800, 600, 96);
        input = &InputSystem::Of(world);
        GameObject& canvasObject = world.CreateGameObject("Canvas");
        canvasObject.AddComponent<RectTransform>();
        canvas = &canvasObject.AddComponent<Canvas>();
        canvasObject.AddComponent<GraphicRaycaster>();
        GameObject& systemObject = world.CreateGameObject("EventSystem");
        events = &systemObject.AddComponent<EventSystem>();
    }
    void TearDown() override { Device::ResetForTests(); }

    // A widget under `parent` (the canvas when null) with fixed anchors at
    // the parent's lower-left corner: its rectangle spans [x, x+w] x [y, y+h]
    // of the parent.
    RectTransform& Widget(const std::string& name, float x, float y, float w, float h,
                          GameObject* parent = nullptr) {
        GameObject& o = world.CreateGameObject(name);
        o.GetTransform().SetParent(parent ? &parent->GetTransform() : &canvas->GetTransform(),
                                   false);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({w, h});
        rect.SetAnchoredPosition({x, y});
        return rect;
    }
    Image& ImageWidget(const std::string& name, float x, float y, float w, float h,
                       GameObject* parent = nullptr) {
        return Widget(name, x, y, w, h, parent).GetGameObject().AddComponent<Image>();
    }

    void Frame() { world.Step(1.0f / 30.0f); }
    void MoveMouse(Vector2 p) {
        input->Queue(InputEvent::MouseMoveTo(p));
        Frame();
    }
    void Press(Vector2 p, int button = 0) {
        input->Queue(InputEvent::MouseMoveTo(p));
        input->Queue(InputEvent::Mouse(button, true));
        Frame();
    }
    void Release(Vector2 p, int button = 0) {
        input->Queue(InputEvent::MouseMoveTo(p));
        input->Queue(InputEvent::Mouse(button, false));
        Frame();
    }
    void Click(Vector2 p) {
        Press(p);
        Release(p);
    }
    void Key(KeyCode key, bool down) {
        input->Queue(InputEvent::KeyChange(key, down));
        Frame();
    }
    void Tap(KeyCode key) {
        Key(key, true);
        Key(key, false);
    }

    // Declared before the world so that handlers writing to it while the
    // world is torn down still find it.
    std::vector<std::string> log;
    World world;
    InputSystem* input = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace engine::test
