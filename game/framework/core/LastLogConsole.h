#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// An on-screen console of the log for development scenes. From the moment
// it begins it receives every log line and, every frame, shows them in the
// interface text on its object: each message preceded by a line break, the
// oldest first (so the text starts with a line break). It keeps the newest
// kMaxMessages lines and drops older ones, and it stops listening when it is
// destroyed.
class LastLogConsole final : public engine::Behaviour, private engine::LogSink {
public:
    static constexpr std::size_t kMaxMessages = 200;

    ~LastLogConsole() override;

    // Forgets every line received so far.
    void Clear() { messages_.clear(); }
    [[nodiscard]] const std::deque<std::string>& Messages() const { return messages_; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    // Finds the text (a warning naming the object when there is none: lines
    // are still kept) and starts listening to the log.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Write(const engine::LogEntry& entry) override;

    engine::Ref<engine::Text> text_;    // "_Text"
    std::deque<std::string> messages_;  // "_Messages"
};
