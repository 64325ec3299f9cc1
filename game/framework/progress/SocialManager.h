#pragma once

// Signs the player in to the game services; placed on the persistent object
// "Service" at start-up.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class SocialManager final : public engine::Behaviour {
public:
    // The sign-in component, set when it is created; empty once destroyed.
    [[nodiscard]] static SocialManager* Instance() { return instance_.Get(); }
    // False until a sign-in succeeds; then true for the run.
    static inline bool authenticated = false;

    // Nothing without a sign-in component or once signed in; otherwise asks
    // the services to sign the local user in and logs the outcome.
    static void Authenticate();

protected:
    void Awake() override;
    void Start() override;

private:
    static inline engine::Ref<SocialManager> instance_;
};

// A sign-in button: once it begins, a click of the engine::Button on its
// object signs in (AuthenticateSocial), for as long as this component lives.
// Without a button on its object it warns, naming the object.
class AuthButton final : public engine::Behaviour {
public:
    // Signs in, logging "Auth result : True" or "False"; does not touch
    // SocialManager::authenticated.
    static void AuthenticateSocial();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;
};

// A leftover test component: says it does nothing.
class AuthTest final : public engine::Behaviour {
protected:
    void Start() override;
};

// Asks for the external-storage permission when created and logs the answer.
class PermGranded final : public engine::Behaviour {
protected:
    void Awake() override;
};

// Empty places for a desktop store's services; nothing calls them.
class SteamManager final : public engine::Behaviour {
private:
    [[nodiscard]] static SteamManager& Instance();
};

class SteamSync final : public engine::Behaviour {};
