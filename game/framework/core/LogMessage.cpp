/*
 * Fades a line of text along an authored alpha curve and destroys its object when the curve ends.
 * Awake takes the lifetime from the curve's last key and remembers the text's colour, of which
 * Update replaces just the alpha.
 */
#include "game/framework/core/LogMessage.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<LogMessage>("LogMessage")
        .Base<engine::Behaviour>()
        .Field("AC", &LogMessage::AC);
    return true;
}();

}  // namespace

void LogMessage::Awake() {
    me = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    AnimDuration = AC.LastKeyTime();
    if (const engine::Text* text = me.Get()) {
        C = text->GetColor();
    } else {
        engine::Debug::LogWarningFormat("LogMessage on {0}: there is no text to fade",
                                        GetGameObject().Name());
    }
}

void LogMessage::Update() {
    elapsed += engine::Time::DeltaTime();
    // With a last key at 2 s, 1.99 s plus a 0.02 s frame passes the end. The leaving_ flag keeps a
    // further Update from requesting destruction twice.
    if (elapsed >= AnimDuration && !leaving_) {
        leaving_ = true;
        GetGameObject().GetWorld().Destroy(&GetGameObject());
    }
    if (engine::Text* text = me.Get()) {
        engine::Color faded = C;
        faded.a = AC.Evaluate(elapsed);
        text->SetColor(faded);
    }
}

void LogMessage::DisplayMessage(std::string text) {
    if (engine::Text* line = me.Get()) {
        line->SetText(std::move(text));
    }
}
