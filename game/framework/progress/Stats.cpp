/*
 * Measures the real time between consecutive updates and prints it in milliseconds. Start looks up
 * the text and the circle once, and each Update asks the circle to rebuild before it takes the new
 * time stamp.
 */
#include "game/framework/progress/Stats.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<Stats>("Stats").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void Stats::Start() {
    text_ = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    // Without this stamp the first Update would report all the time since startup as one frame.
    lastRealTime_ = engine::Time::RealtimeSinceStartup();
    circle_ = engine::Ref<engine::GameObject>(engine::World::Current().Find("Circle"));
}

void Stats::Update() {
    if (engine::GameObject* circle = circle_.Get()) {
        // The circle tool belongs to the world layer; it answers by name.
        circle->SendMessage("Rebuild", {}, engine::SendMessageOptions::DontRequireReceiver);
    }
    const float now = engine::Time::RealtimeSinceStartup();
    // Stamps of 2.000 and 2.016 seconds give about 16.
    const float milliseconds = (now - lastRealTime_) * 1000.0f;
    lastRealTime_ = now;
    if (engine::Text* text = text_.Get()) {
        text->SetText(engine::Format("miliseconds: {0}", milliseconds));
    }
}
