#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// An on-screen line that shows the last log line, coloured by its kind: red
// for an error (exceptions are logged as errors), yellow for a warning,
// white for an ordinary message. It listens to the log from the moment it
// begins until it is destroyed.
class LastLogMessage final : public engine::Behaviour, private engine::LogSink {
public:
    ~LastLogMessage() override;

    // The colour a line of that kind is shown in.
    [[nodiscard]] static engine::Color ColorOf(engine::LogLevel level);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    // Finds the text (a warning naming the object when there is none) and
    // starts listening to the log.
    void Start() override;
    void OnDestroy() override;

private:
    void Write(const engine::LogEntry& entry) override;

    engine::Ref<engine::Text> text_;  // "_Text"
};
