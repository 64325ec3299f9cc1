#include "game/ui/settings/SettingsController.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "game/framework/app/InterfaceLink.h"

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
    InterfaceLink::InitializeSettings = &SettingsController::Initialize;
    InterfaceLink::MainMixer = &SettingsController::MainMixer;
    return true;
}();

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
}

void SettingsController::ResetForTests() {
    State() = MixerState{};
}
