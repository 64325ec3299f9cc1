/*
 * Shows the newest log message by changing the text from within the log callback itself, so it
 * needs no per-frame update. Start looks up the text before it begins listening, and each later
 * message replaces the previous one.
 */
#include "game/framework/core/LastLogMessage.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<LastLogMessage>("LastLogMessage").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

// Covers a component whose OnDestroy did not run. After a normal OnDestroy this is a second
// removal.
LastLogMessage::~LastLogMessage() {
    engine::Debug::RemoveSink(*this);
}

engine::Color LastLogMessage::ColorOf(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Error:
            return engine::Color::Red();
        case engine::LogLevel::Warning:
            return engine::Color::Yellow();
        case engine::LogLevel::Debug:
        case engine::LogLevel::Info:
            break;
    }
    return engine::Color::White();
}

void LastLogMessage::Start() {
    text_ = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    if (!text_) {
        engine::Debug::LogWarningFormat(
            "LastLogMessage on {0}: there is no text to show the last log line in",
            GetGameObject().Name());
    }
    // Registers even without a text; Write then ignores each entry.
    engine::Debug::AddSink(*this);
}

void LastLogMessage::OnDestroy() {
    engine::Debug::RemoveSink(*this);
}

void LastLogMessage::Write(const engine::LogEntry& entry) {
    if (engine::Text* text = text_.Get()) {
        text->SetText(entry.message);
        text->SetColor(ColorOf(entry.level));
    }
}
