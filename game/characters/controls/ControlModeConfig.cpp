/*
 * Selects the control templates to build for the current kind of device. GetActiveControls fetches
 * the shared asset and asks the engine about the platform; ActiveControls does the filtering and
 * takes the platform as an argument, so it can be run for either kind.
 */
#include "game/characters/controls/ControlModeConfig.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace Ostrel::DB {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ControlMode>("Ostrel.DB.ControlMode")
        .Field("Enabled", &ControlMode::Enabled)
        .Field("EnabledOnDesktop", &ControlMode::EnabledOnDesktop)
        .Field("EnabledOnMobile", &ControlMode::EnabledOnMobile)
        .Field("name", &ControlMode::name)
        .Field("ControlTemplate", &ControlMode::ControlTemplate);
    engine::RegisterType<ControlModeConfig>("Ostrel.DB.ControlModeConfig")
        .Field("DebugMobileControls", &ControlModeConfig::DebugMobileControls)
        .Field("Options", &ControlModeConfig::Options);
    return true;
}();

}  // namespace

std::vector<std::shared_ptr<engine::Template>> ControlModeConfig::GetActiveControls() {
    const std::shared_ptr<ControlModeConfig> config = GetResource();
    if (!config) {
        return {};
    }
    return config->ActiveControls(engine::Application::IsMobilePlatform());
}

std::vector<std::shared_ptr<engine::Template>> ControlModeConfig::ActiveControls(
    bool mobile) const {
    std::vector<std::shared_ptr<engine::Template>> active;
    for (const ControlMode& option : Options) {
        // Enabled is required on both kinds of device. An option with Enabled and EnabledOnDesktop
        // true but EnabledOnMobile false is kept for mobile = false and passed over for mobile =
        // true.
        if (!option.Enabled || !(mobile ? option.EnabledOnMobile : option.EnabledOnDesktop)) {
            continue;
        }
        // Tested after the flags, so an option that is switched off may lack a template without
        // causing a warning.
        if (!option.ControlTemplate) {
            engine::Debug::LogWarningFormat(
                "{0}: the control option \"{1}\" is in use but has no ControlTemplate; skipped",
                GeneratePathToResources(), option.name);
            continue;
        }
        // Repeats are kept: a template named by two options in use is returned twice.
        active.push_back(option.ControlTemplate);
    }
    return active;
}

}  // namespace Ostrel::DB
