/*
 * Turns the authored option texts of a drop-down into keys once, then writes the current
 * language's texts over them on every Refresh. Awake has to run before the first Refresh, which
 * overwrites the texts the keys are made from. OnEnable and OnDisable pair the language
 * subscription.
 */
#include "game/framework/localization/DropdownLocalization.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Text.h"
#include "game/framework/localization/LocalizedString.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DropdownLocalization>("DropdownLocalization");
    return true;
}();

std::string TextOf(const std::string& key) {
    return LookUpLocalizedText(key).value_or(std::string());
}

}  // namespace

void DropdownLocalization::Awake() {
    dropdown_ = engine::Ref<engine::Dropdown>(GetComponent<engine::Dropdown>());
    keys_.clear();
    if (const engine::Dropdown* dropdown = dropdown_.Get()) {
        for (const engine::DropdownOption& option : dropdown->Options) {
            // An option authored as "Low" gets the key "UI/Dropdown/Low".
            keys_.push_back("UI/Dropdown/" + option.Text);
        }
    }
}

void DropdownLocalization::Refresh() {
    if (keys_.empty()) {
        return;
    }
    engine::Dropdown* dropdown = dropdown_.Get();
    if (dropdown == nullptr) {
        return;
    }
    // The option count may have changed since Awake; the smaller count keeps both indexes in
    // range, and options beyond the keys keep their text.
    const std::size_t options = std::min(keys_.size(), dropdown->Options.size());
    for (std::size_t i = 0; i < options; ++i) {
        dropdown->Options[i].Text = TextOf(keys_[i]);
    }
    const int chosen = dropdown->Value();
    engine::Text* caption = dropdown->CaptionText.Get();
    // A negative or too large choice leaves the caption as it is.
    if (caption != nullptr && chosen >= 0 && static_cast<std::size_t>(chosen) < keys_.size()) {
        caption->SetText(TextOf(keys_[static_cast<std::size_t>(chosen)]));
    }
}

void DropdownLocalization::OnEnable() {
    engine::Localization::OnLanguageChanged().Add(this, &DropdownLocalization::Refresh);
    Refresh();
}

void DropdownLocalization::OnDisable() {
    engine::Localization::OnLanguageChanged().Remove(this, &DropdownLocalization::Refresh);
}
