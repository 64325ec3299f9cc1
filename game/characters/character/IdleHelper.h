#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Message.h"

namespace Ostrel::Character {

// Sits on a character's animated model (beside its animator) and notes the
// end of an idle clip: the clips' animation event "OnEndIdle" arrives as a
// message by name and sets IdleEnd. The animation controller reads and
// clears the flag; this component does nothing else.
//
// Authored type "Ostrel.Character.IdleHelper"; no authored fields.
class IdleHelper final : public engine::Behaviour {
public:
    static constexpr std::string_view kEndIdleEvent = "OnEndIdle";

    // Set by OnEndIdle; cleared by its reader.
    bool IdleEnd = false;

    // The animation event handler: IdleEnd = true.
    void OnEndIdle() { IdleEnd = true; }

    bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

}  // namespace Ostrel::Character
