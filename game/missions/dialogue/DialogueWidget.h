#pragma once

#include "engine/core/Behaviour.h"
#include "game/framework/core/SingletonBehaviour.h"

namespace Ostrel::DialogSystem {

// The level's story-dialogue widget, reached through Instance(). In this
// build it loads no dialogue yet: Running stays false until a dialogue is
// put into it (SetRunning). The guards' voice asks it through the seam
// StoryDialogue::Running, which answers false while a level has no widget.
//
// Authored type "Ostrel.DialogSystem.DialogueWidget"; no fields. One per
// level scene.
class DialogueWidget final : public SingletonBehaviour<DialogueWidget> {
public:
    // A story dialogue is loaded in the widget.
    [[nodiscard]] bool Running() const { return running_; }
    void SetRunning(bool running) { running_ = running; }

    // The level's widget runs a dialogue; false without a widget.
    [[nodiscard]] static bool AnyRunning();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    bool running_ = false;
};

}  // namespace Ostrel::DialogSystem
