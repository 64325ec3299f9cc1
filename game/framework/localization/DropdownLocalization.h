#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"

// Keeps a drop-down list on its object in the current language. Its keys
// are "UI/Dropdown/" followed by each option's authored text, taken when
// the component is created; it refreshes when enabled and on every language
// change while enabled.
class DropdownLocalization final : public engine::Behaviour {
public:
    [[nodiscard]] const std::vector<std::string>& Keys() const { return keys_; }

    // Nothing without keys. Otherwise option i shows the text of key i and
    // the caption text (when the drop-down has one) the text of the key at
    // the chosen index; missing texts are written as empty texts.
    void Refresh();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Dropdown> dropdown_;  // "_Dropdown"
    std::vector<std::string> keys_;           // "_Keys"
};
