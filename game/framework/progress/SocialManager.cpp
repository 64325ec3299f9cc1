/*
 * Registers the service components and runs two separate ways of signing in through GameServices.
 * SocialManager signs in by itself when it starts and remembers success in a static flag;
 * AuthButton signs in on a click and only logs the answer. SocialManager's Awake has to run before
 * its Start, because Authenticate gives up while no instance is set.
 */
#include "game/framework/progress/SocialManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/framework/progress/GameServices.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SocialManager>("SocialManager").Base<engine::Behaviour>();
    engine::RegisterType<AuthButton>("AuthButton").Base<engine::Behaviour>();
    engine::RegisterType<AuthTest>("AuthTest").Base<engine::Behaviour>();
    engine::RegisterType<PermGranded>("PermGranded").Base<engine::Behaviour>();
    engine::RegisterType<SteamManager>("SteamManager").Base<engine::Behaviour>();
    engine::RegisterType<SteamSync>("SteamSync").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void SocialManager::Awake() {
    instance_ = engine::Ref<SocialManager>(this);
}

void SocialManager::Start() {
    engine::Debug::Log("Initialising the game services client");
    Authenticate();
}

void SocialManager::Authenticate() {
    // The flag is static, so a second SocialManager made after a successful sign-in does not ask
    // again. A failed attempt leaves it false, and a later call tries once more.
    if (Instance() == nullptr || authenticated) {
        return;
    }
    engine::Debug::Log("Auth request");
    // The callback captures nothing and touches only static state, so it does not depend on the
    // component still being there when the answer comes.
    GameServices::Get().Authenticate([](bool success, const LocalUser& user) {
        if (!success) {
            engine::Debug::Log("Auth result : Failed");
            return;
        }
        authenticated = true;
        engine::Debug::LogFormat("Auth result : Hello, {0} ({1})", user.userName, user.id);
    });
}

// Unlike SocialManager::Authenticate this checks neither the instance nor the flag, so each click
// sends a new request.
void AuthButton::AuthenticateSocial() {
    engine::Debug::Log("Auth request");
    GameServices::Get().Authenticate([](bool success, const LocalUser&) {
        engine::Debug::Log(std::string("Auth result : ") + (success ? "True" : "False"));
    });
}

void AuthButton::Start() {
    auto* button = GetComponent<engine::Button>();
    if (button == nullptr) {
        engine::Debug::LogWarningFormat("AuthButton on {0}: there is no button to sign in with",
                                        GetGameObject().Name());
        return;
    }
    // Tied to this component: the click stops signing in once it is destroyed.
    button->OnClick.Add(*this, [] { AuthenticateSocial(); });
}

void AuthTest::Start() {
    engine::Debug::LogWarning("This script did nothing, sorry!");
}

// Asks in Awake, with no button or other component needed on the object; the answer goes to the
// log and is not kept.
void PermGranded::Awake() {
    GameServices::Get().RequestStoragePermission([](bool granted) {
        engine::Debug::Log(granted ? "permission granted xD" : "permission denied :(");
    });
}

SteamManager& SteamManager::Instance() {
    if (auto* existing = engine::World::Current().FindObjectOfType<SteamManager>()) {
        return *existing;
    }
    return engine::World::Current().CreateGameObject("SteamManager").AddComponent<SteamManager>();
}
