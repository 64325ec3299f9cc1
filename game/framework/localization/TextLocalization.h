#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/framework/localization/LocalizedString.h"

// Keeps the interface text on its object in the current language: refreshes
// when enabled and on every language change while enabled.
class TextLocalization final : public engine::Behaviour {
public:
    // Show the text in upper case.
    bool Uppercase = false;

    [[nodiscard]] const LocalizedString& Text() const { return text_; }
    // Stores the string and refreshes at once.
    void SetText(LocalizedString text);

    // The interface text on this object, looked up once and kept; null when
    // the object has none or it was destroyed.
    [[nodiscard]] engine::Text* UIText();

    // Writes the string's text into the interface text. Nothing for a string
    // that is not initialised; a missing or empty text leaves the interface
    // text as authored.
    void Refresh();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct TextLocalizationReflection;

    LocalizedString text_;              // "_Text"
    engine::Ref<engine::Text> uiText_;  // "_UIText"
    bool uiTextLooked_ = false;
};
