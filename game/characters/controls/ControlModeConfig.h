#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "game/framework/core/SingletonScriptableObject.h"

namespace Ostrel::DB {

// One input source a level may get: its template and on which kind of
// device it is in use.
struct ControlMode {
    bool Enabled = false;
    bool EnabledOnDesktop = true;
    bool EnabledOnMobile = true;
    std::string name;
    // The template of an object carrying an AbstractControl; may be empty.
    std::shared_ptr<engine::Template> ControlTemplate;
};

// The input sources of the levels, resource "ConfigOstrel.DB.ControlModeConfig".
class ControlModeConfig final : public SingletonScriptableObject<ControlModeConfig> {
public:
    bool DebugMobileControls = false;  // carried, not consulted
    std::vector<ControlMode> Options;

    // The templates of the options in use, in list order: Enabled, and
    // EnabledOnMobile on a mobile platform or EnabledOnDesktop elsewhere.
    // An option in use without a template is a warning naming it and is
    // skipped. Empty, with the loader's warning, when the asset is missing.
    [[nodiscard]] static std::vector<std::shared_ptr<engine::Template>> GetActiveControls();
    // The same selection over this asset's options.
    [[nodiscard]] std::vector<std::shared_ptr<engine::Template>> ActiveControls(bool mobile) const;
};

}  // namespace Ostrel::DB
