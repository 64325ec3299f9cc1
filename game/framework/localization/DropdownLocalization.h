#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/framework/localization/ILocalizedText.h"

// Keeps a drop-down list on its object in the current language. Its keys
// are "UI/Dropdown/" followed by each option's authored text, taken when
// the component is created; it refreshes when enabled and on every language
// change while enabled.
class DropdownLocalization final : public engine::Behaviour {
public:
    [[nodiscard]] const std::vector<std::string>& Keys() const { return keys_; }

    // Nothing without keys. Otherwise the caption shows the text of the key
    // at the drop-down's chosen index (0 without a drop-down) and option i
    // the text of key i; missing texts are written as empty texts.
    void Refresh();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] ILocalizedDropdown* Dropdown() const;

    engine::Ref<engine::Component> dropdown_;  // "_Dropdown"
    std::vector<std::string> keys_;            // "_Keys"
};
