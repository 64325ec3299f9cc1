/*
 * Answers two polled questions, interacting and hit, from lists of key names and the mouse
 * buttons. Start filters both lists before the base class starts, so that afterwards they hold
 * names KeyFromName accepts.
 */
#include "game/characters/controls/InteractionStarter.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<InteractionStarter>("InteractionStarter")
        .Base<AbstractControl>()
        .Field("InteractionKeys", &InteractionStarter::InteractionKeys, engine::kAuthored)
        .Field("SilentKillKeys", &InteractionStarter::SilentKillKeys, engine::kAuthored);
    return true;
}();

// An empty list gives false, so with the default empty SilentKillKeys a hit can come from the
// mouse alone.
bool AnyHeld(const std::vector<std::string>& keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [](const std::string& key) { return engine::Input::GetKey(key); });
}

}  // namespace

void InteractionStarter::DropUnknown(std::vector<std::string>& keys, const char* field) {
    // Returning true erases the entry; each bad name is therefore logged once, and the order of
    // the others is kept.
    std::erase_if(keys, [&](const std::string& key) {
        if (engine::KeyFromName(key)) {
            return false;
        }
        engine::Debug::LogWarningFormat(
            "InteractionStarter on {0}: {1} names no key \"{2}\"; dropped", Name(), field, key);
        return true;
    });
}

void InteractionStarter::Start() {
    DropUnknown(InteractionKeys, "InteractionKeys");
    DropUnknown(SilentKillKeys, "SilentKillKeys");
    AbstractControl::Start();
}

bool InteractionStarter::CheckInteracting() {
    return AnyHeld(InteractionKeys);
}

bool InteractionStarter::CheckHit() {
    if (AnyHeld(SilentKillKeys)) {
        return true;
    }
    return engine::Input::GetMouseButtonDown(0) && !engine::Input::GetMouseButton(1);
}
