#include "game/ui/settings/SettingsController.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioVolume.h"
#include "engine/core/Debug.h"
#include "engine/platform/Localization.h"
#include "game/framework/app/InterfaceLink.h"
#include "game/framework/config/GameSettings.h"

namespace {

struct MixerState {
    bool initialized = false;
    std::shared_ptr<engine::AudioMixer> mixer;
};

// Never destroyed: the mixer is an engine asset, and the engine's own
// registries end before this library's statics would at the program's exit.
MixerState& State() {
    static MixerState& state = *new MixerState;
    return state;
}

const bool kLinked = [] {
    InterfaceLink::InitializeSettings.Fill(&SettingsController::Initialize);
    InterfaceLink::MainMixer.Fill(&SettingsController::MainMixer);
    return true;
}();

// A volume setting drives an exposed mixer volume: now and on every change.
void BindVolume(SettingProperty<float>& setting, const char* exposed) {
    auto apply = [exposed](float gain) {
        if (const auto& mixer = State().mixer) {
            (void)mixer->SetFloat(exposed, engine::GainToDecibels(gain));
        }
    };
    apply(setting.Value());
    setting.OnValueChanged.Add(apply);
}

void BindSettings() {
    Settings& settings = GameSettings::Settings();
    BindVolume(settings.MainVolume, "MasterVolume");
    BindVolume(settings.FXVolume, "SurroundsVolume");
    BindVolume(settings.MusicVolume, "MusicVolume");
    BindVolume(settings.DialoguesVolume, "DialoguesVolume");
    // The display's synchronisation is the host's; nothing here acts on it.
    settings.VSync.OnValueChanged.Add([](bool) {});
    auto language = [](const std::string& code) { (void)engine::Localization::SetLanguage(code); };
    language(settings.Language.Value());
    settings.Language.OnValueChanged.Add(language);
}

}  // namespace

std::shared_ptr<engine::AudioMixer> SettingsController::MainMixer() {
    return State().mixer;
}

void SettingsController::Initialize() {
    MixerState& state = State();
    if (state.initialized) {
        return;
    }
    state.initialized = true;
    state.mixer = engine::Resources::Load<engine::AudioMixer>(MixerPath);
    engine::Debug::LogDebugFormat("Settings: the mixer {0} is {1}", MixerPath,
                                  state.mixer ? "loaded" : "missing");
    BindSettings();
}

void SettingsController::ResetForTests() {
    State() = MixerState{};
}
