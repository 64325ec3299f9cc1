#include "game/framework/localization/DropdownLocalization.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Localization.h"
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

ILocalizedDropdown* DropdownLocalization::Dropdown() const {
    return dynamic_cast<ILocalizedDropdown*>(dropdown_.Get());
}

void DropdownLocalization::Awake() {
    for (const auto& component : GetGameObject().Components()) {
        if (dynamic_cast<ILocalizedDropdown*>(component.get()) != nullptr) {
            dropdown_ = engine::Ref<engine::Component>(component.get());
            break;
        }
    }
    keys_.clear();
    if (ILocalizedDropdown* dropdown = Dropdown()) {
        for (std::size_t i = 0; i < dropdown->OptionCount(); ++i) {
            keys_.push_back("UI/Dropdown/" + dropdown->OptionText(i));
        }
    }
}

void DropdownLocalization::Refresh() {
    if (keys_.empty()) {
        return;
    }
    ILocalizedDropdown* dropdown = Dropdown();
    if (dropdown == nullptr) {
        return;
    }
    const int chosen = dropdown->Value();
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < keys_.size()) {
        dropdown->SetCaptionText(TextOf(keys_[static_cast<std::size_t>(chosen)]));
    }
    const std::size_t options = std::min(keys_.size(), dropdown->OptionCount());
    for (std::size_t i = 0; i < options; ++i) {
        dropdown->SetOptionText(i, TextOf(keys_[i]));
    }
}

void DropdownLocalization::OnEnable() {
    engine::Localization::OnLanguageChanged().Add(this, &DropdownLocalization::Refresh);
    Refresh();
}

void DropdownLocalization::OnDisable() {
    engine::Localization::OnLanguageChanged().Remove(this, &DropdownLocalization::Refresh);
}
