/*
 * Writes the resolved text of a LocalizedString into the engine::Text on the same object.
 * Enabling, a language change and SetText all lead to Refresh, which gives up before touching the
 * widget when the string is unusable or its text is missing or empty.
 */
#include "game/framework/localization/TextLocalization.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextCase.h"
#include "engine/platform/Localization.h"

struct TextLocalizationReflection {
    static bool Register() {
        engine::RegisterType<TextLocalization>("TextLocalization")
            .Field("Uppercase", &TextLocalization::Uppercase)
            .Field("_Text", &TextLocalization::text_);
        return true;
    }
};

namespace {

const bool kRegistered = TextLocalizationReflection::Register();

}  // namespace

void TextLocalization::SetText(LocalizedString text) {
    text_ = std::move(text);
    Refresh();
}

engine::Text* TextLocalization::UIText() {
    // The flag, not the pointer, records the search, so an object without a text is searched only
    // once.
    if (!uiTextLooked_) {
        uiTextLooked_ = true;
        uiText_ = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    }
    return uiText_.Get();
}

void TextLocalization::Refresh() {
    if (!text_.Initialized()) {
        return;
    }
    const std::optional<std::string> value = text_.GetValue();
    if (!value || value->empty()) {
        return;
    }
    if (engine::Text* target = UIText()) {
        target->SetText(Uppercase ? engine::ToUpperText(*value) : *value);
    }
}

void TextLocalization::OnEnable() {
    static_cast<void>(UIText());
    engine::Localization::OnLanguageChanged().Add(this, &TextLocalization::Refresh);
    // Catches up with a language change made while this component was disabled and not subscribed.
    Refresh();
}

void TextLocalization::OnDisable() {
    engine::Localization::OnLanguageChanged().Remove(this, &TextLocalization::Refresh);
}
