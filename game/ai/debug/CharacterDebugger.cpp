/*
 * Shows a guard's hearing level on a text object. Start looks up the text and the controller once,
 * and Update reads the sensor through that controller each frame, so a sensor that changes is
 * followed.
 */
#include "game/ai/debug/CharacterDebugger.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/ui/Text.h"
#include "game/ai/controllers/AbstractAIHumanController.h"
#include "game/ai/sensors/SonicSensor.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<CharacterDebugger>("CharacterDebugger").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void CharacterDebugger::Start() {
    Text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    AIController = engine::Ref<Ostrel::AI::Controller::AbstractAIHumanController>(
        GetComponentInParent<Ostrel::AI::Controller::AbstractAIHumanController>());
    // Start only warns and leaves the component enabled; the test in Update keeps a missing part
    // from being used.
    if (!Text || !AIController) {
        engine::Debug::LogWarningFormat(
            "CharacterDebugger on '{0}': {1}; it shows nothing", Name(),
            !Text ? "no Text on its object" : "no guard controller among its parents");
    }
}

void CharacterDebugger::Update() {
    engine::Text* text = Text.Get();
    const auto* controller = AIController.Get();
    if (text == nullptr || controller == nullptr) {
        return;
    }
    // Rotate adds to the current rotation, so without this reset the turn would build up from
    // frame to frame.
    GetTransform().SetRotation(engine::Quaternion::Identity());
    GetTransform().Rotate(engine::Vector3(90, 45, 0));
    const auto* sonic = controller->SonicSensor();
    // A guard without a sonic sensor reads as a noise of 0.
    text->SetText(engine::Format("Noise={0}", sonic != nullptr ? sonic->NoiseRegister : 0.0f));
}
