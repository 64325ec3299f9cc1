/*
 * Ties the devices, hologram classes, sounds and line colours of a terminal to its single On flag.
 * Awake tells each device which terminal owns it, and Start lists the terminal, sends its devices
 * "on" and draws the lines. A use then runs from InteractStart through ToggleTerminal, which drops
 * On first and afterwards passes the change outwards. OnLoad repeats the lasting part of that for
 * restored state. BuildLines and SetLineColor, defined in TerminalLines.cpp, need Start to have
 * run before a colour can show.
 */
#include "game/characters/interaction/Terminal.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/LiveList.h"
#include "game/characters/interaction/IHologramClass.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/core/Utils.h"
#include "game/framework/localization/LocalizedString.h"
#include "game/world/environment/ActionProgressLink.h"
#include "game/world/environment/ISelectionMarker.h"
#include "game/world/environment/ITerminalDevice.h"

namespace Ostrel::Character::Interaction {

namespace {

using Terminals = engine::LiveList<Terminal>;

// Runs while statics are initialised, for its side effect only. On is the one field marked kSaved,
// so the colour and the device list come from the authored scene.
const bool kRegistered = [] {
    engine::RegisterType<Terminal>("Ostrel.Character.Interaction.Terminal")
        .Base<engine::Behaviour>()
        .Field("InteractionColor", &Terminal::InteractionColor, engine::kAuthored)
        .Field("ControlledItems", &Terminal::ControlledItems, engine::kAuthored)
        .Field("On", &Terminal::On, engine::kAuthored | engine::kSaved);
    return true;
}();

constexpr engine::Color kDimColor{0.05f, 0.05f, 0.05f, 0.15f};
constexpr float kDimAmount = 0.9f;
constexpr float kNotificationSeconds = 3.0f;

// What the first device of a terminal makes it say and play.
struct DeviceNotice {
    Environment::TerminalDeviceKind kind;
    const char* sound;  // null: none
    // This and the next two are localization keys, not display text; PlayUseFeedback passes them
    // through Localized.
    const char* verb;
    const char* singular;
    const char* plural;
};

// In the order in which a device of several kinds is matched.
constexpr std::array<DeviceNotice, 4> kNotices{{
    {Environment::TerminalDeviceKind::Camera, "Terminal_camera", "Notifications/Disable",
     "Notifications/Camera/Singular", "Notifications/Camera/Plural"},
    {Environment::TerminalDeviceKind::Laser, "Terminal_laser", "Notifications/Disable",
     "Notifications/Laser/Singular", "Notifications/Laser/Plural"},
    {Environment::TerminalDeviceKind::Door, "Terminal_door", "Notifications/Open",
     "Notifications/Door/Singular", "Notifications/Door/Plural"},
    {Environment::TerminalDeviceKind::Turret, nullptr, "Notifications/Disable",
     "Notifications/Turret/Singular", "Notifications/Turret/Plural"},
}};

// The order of kNotices decides, not the order of the components: an object that is both a Door
// and a Camera gets the Camera notice. An object with no listed kind gives nullopt, and no notice
// is posted.
std::optional<DeviceNotice> NoticeFor(const engine::GameObject& device) {
    const std::vector<Environment::ITerminalDevice*> kinds =
        device.GetComponents<Environment::ITerminalDevice>();
    for (const DeviceNotice& notice : kNotices) {
        if (std::any_of(kinds.begin(), kinds.end(), [&notice](const auto* kind) {
                return kind->DeviceKind() == notice.kind;
            })) {
            return notice;
        }
    }
    return std::nullopt;
}

std::string Localized(const char* key) {
    // A key without a translation is shown as it is, for example "Notifications/Open", so the text
    // is never left without its word.
    return LocalizedString(key).GetValue().value_or(key);
}

}  // namespace

const std::vector<Terminal*>& Terminal::Instances() {
    return Terminals::View();
}

void Terminal::Awake() {
    if (auto* marker = GetGameObject().GetComponent<Environment::ISelectionMarker>()) {
        // The reference is kept to the component, because the marker interface is a separate base;
        // Highlighter casts it back at each use.
        _Hightlighter = engine::Ref<engine::Component>(*dynamic_cast<engine::Component*>(marker));
    }
    for (const engine::Ref<Environment::TerminalItem>& item : ControlledItems) {
        if (Environment::TerminalItem* device = item.Get()) {
            device->SetOwniningTerminal(this);
        } else {
            engine::Debug::LogWarning("установлен NULL в списке итемов терминала, в терминале " +
                                      GetGameObject().Name());
        }
    }
}

void Terminal::Start() {
    Terminals::Add(*this);
    listed_ = true;
    SendToDevices(true);
    // The lines must exist before they are coloured: SetLineColor returns at once while there is
    // no lines object.
    BuildLines();
    SetLineColor(LineColor(On));
}

void Terminal::OnDestroy() {
    // Start may never have run for a terminal destroyed early; listed_ keeps such a terminal from
    // being removed from a list it never joined.
    if (listed_) {
        Terminals::Remove(*this);
        listed_ = false;
    }
}

// ---- interaction ----

void Terminal::InteractStart(Environment::IContainerCharacter* /*subject*/) {
    ToggleTerminal();
    SetEnabled(false);
}

void Terminal::InteractEnd(Environment::IContainerCharacter* /*subject*/) {
    if (Environment::ISelectionMarker* marker = Highlighter()) {
        marker->SetSynkPctWithTimer(false);
    }
    ActionProgressLink::BreakCountDown.Call();
}

Environment::ISelectionMarker* Terminal::Highlighter() const {
    // Null when Awake found no marker, so every caller tests the result and the terminal works
    // without one.
    return dynamic_cast<Environment::ISelectionMarker*>(_Hightlighter.Get());
}

void Terminal::ShowSelection() {
    if (Environment::ISelectionMarker* marker = Highlighter()) {
        // Matches GetDuration, which is 0: the marker is told that there is no interaction time
        // before it is shown as selected.
        marker->SetHasInteractionTime(false);
        marker->Selected(InteractionColor);
    }
}

void Terminal::HideSelection() {
    if (Environment::ISelectionMarker* marker = Highlighter()) {
        marker->UnSelected();
    }
}

std::vector<std::string> Terminal::GetObjectStates() const {
    // The order matters: CheckState takes index 0 for the On state.
    return {"Enabled", "Disabled"};
}

bool Terminal::CheckState(int state) const {
    return state == 0 ? On : !On;
}

// ---- the switch ----

void Terminal::ToggleTerminal() {
    if (!On) {
        return;
    }
    // Cleared before the devices are told, so a device handler that asks IsOn gets the new state,
    // and one that calls ToggleTerminal again returns at the guard above.
    On = false;
    SendToDevices(false);
    ApplyHologramClassChange();
    PlayUseFeedback();
    SetLineColor(LineColor(false));
}

void Terminal::OnLoad() {
    SendToDevices(On);
    // Has no effect while the lines are not built; Start reads On again when it builds them.
    SetLineColor(LineColor(On));
    // A used terminal restored from a checkpoint must not show as unused.
    if (!On) {
        ApplyHologramClassChange();
    }
}

void Terminal::SendToDevices(bool on) {
    // A device handler may change the list's targets; walk a copy.
    const std::vector<engine::Ref<Environment::TerminalItem>> items = ControlledItems;
    for (const engine::Ref<Environment::TerminalItem>& item : items) {
        if (Environment::TerminalItem* device = item.Get()) {
            device->FireOnTerminalInteracted(on);
        }
    }
}

void Terminal::ApplyHologramClassChange() {
    std::vector<IHologramClass*> classes;
    GetGameObject().GetComponentsInChildren(classes, true);
    for (IHologramClass* hologramClass : classes) {
        hologramClass->SetFirstClassAll();
    }
}

void Terminal::PlayUseFeedback() {
    const engine::Vector3 position = GetTransform().Position();
    SoundManager::Play3DSound("Terminal_use", position, 0, 1.0f);
    // The first entry alone chooses the wording and the second sound. When the list is empty or
    // its first entry is unset, only "Terminal_use" is played and nothing is posted, even if later
    // entries are set.
    const Environment::TerminalItem* first =
        ControlledItems.empty() ? nullptr : ControlledItems.front().Get();
    if (first == nullptr) {
        return;
    }
    const std::optional<DeviceNotice> notice = NoticeFor(first->GetGameObject());
    if (!notice) {
        return;
    }
    if (notice->sound != nullptr) {
        SoundManager::Play3DSound(notice->sound, position, 0, 1.0f);
    }
    // The size of the list, not the number of devices reached. One entry takes the singular noun,
    // two or more the plural: three entries headed by a camera give "3" and the text of
    // "Notifications/Camera/Plural".
    const int count = static_cast<int>(ControlledItems.size());
    const std::string noun = Localized(count < 2 ? notice->singular : notice->plural);
    const std::string text = engine::Format("{0}<color={1}> {2} </color>", Localized(notice->verb),
                                            Tools::Utils::ToRGBHex(InteractionColor),
                                            engine::Format("{0} {1}", count, noun));
    MissionsLink::AddNotification.Call(MissionsLink::NotificationType::Info, text,
                                       kNotificationSeconds);
}

engine::Color Terminal::LineColor(bool on) const {
    // Dimming moves each channel nine tenths of the way to kDimColor. From opaque white, red goes
    // from 1 to 0.1 + 0.9 * 0.05 = 0.145 and alpha to 0.1 + 0.9 * 0.15 = 0.235.
    return on ? InteractionColor : engine::Color::Lerp(InteractionColor, kDimColor, kDimAmount);
}

}  // namespace Ostrel::Character::Interaction
