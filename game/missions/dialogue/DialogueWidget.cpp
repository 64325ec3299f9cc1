/*
 * Registers the story-dialogue widget's type during static initialisation and plugs its running
 * check into the seam the guards' voice asks.
 */
#include "game/missions/dialogue/DialogueWidget.h"

#include "engine/assets/TypeRegistry.h"
#include "game/ai/voice/StoryDialogue.h"

namespace Ostrel::DialogSystem {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DialogueWidget>("Ostrel.DialogSystem.DialogueWidget")
        .Base<engine::Behaviour>();
    StoryDialogue::Running.Fill(&DialogueWidget::AnyRunning);
    return true;
}();

}  // namespace

bool DialogueWidget::AnyRunning() {
    // Looked up on every call, so the answer follows the current widget.
    const DialogueWidget* widget = Instance();
    return widget != nullptr && widget->Running();
}

}  // namespace Ostrel::DialogSystem
