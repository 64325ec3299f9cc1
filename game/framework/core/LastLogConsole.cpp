/*
 * Collects log messages as they arrive and rebuilds the displayed text from them once per frame.
 * Write only fills the queue and Update only reads it, so a burst of messages costs a single text
 * change.
 */
#include "game/framework/core/LastLogConsole.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<LastLogConsole>("LastLogConsole").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

LastLogConsole::~LastLogConsole() {
    // Also here: a component that never began or whose OnDestroy did not run
    // must not stay registered with the log.
    engine::Debug::RemoveSink(*this);
}

void LastLogConsole::Start() {
    text_ = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    if (!text_) {
        engine::Debug::LogWarningFormat(
            "LastLogConsole on {0}: there is no text to show the log in", GetGameObject().Name());
    }
    // Listening starts after the warning above, so this console does not receive its own complaint
    // about a missing text.
    engine::Debug::AddSink(*this);
}

void LastLogConsole::Update() {
    engine::Text* text = text_.Get();
    if (text == nullptr) {
        return;
    }
    std::string shown;
    for (const std::string& message : messages_) {
        shown += '\n';
        shown += message;
    }
    text->SetText(std::move(shown));
}

void LastLogConsole::OnDestroy() {
    engine::Debug::RemoveSink(*this);
}

void LastLogConsole::Write(const engine::LogEntry& entry) {
    messages_.push_back(entry.message);
    // Trimming follows the push: a 201st message removes the oldest and leaves 200.
    while (messages_.size() > kMaxMessages) {
        messages_.pop_front();
    }
}
