#pragma once

#include <cstddef>
#include <deque>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"

// Runs registered callbacks round-robin, at most UPDATES_PER_TICK per frame,
// for work that must go on regularly but need not run every frame for every
// object. Lives on the persistent object "Service" for the whole run; made
// there on first use while a world runs.
//
// A callback is a Delegate: made from an object and a member function, or
// from a callable and its owner, it ends with that object, and a callback
// whose owner was destroyed is dropped without being called. A callback
// that throws is logged and dropped; the others go on.
class RealTimeUpdater final : public engine::Behaviour {
public:
    using Updater = engine::Delegate<>;

    static constexpr int UPDATES_PER_TICK = 50;

    // Frames still to skip; the first five after the updater is made do nothing.
    int SkipTicks = 5;

    // Appends `updater` at the end of the round (twice registered runs
    // twice per round). Nothing without a running world.
    static void Register(const Updater& updater);
    template <class T>
    static void Register(T* target, void (T::*method)()) {
        Register(Updater(target, method));
    }
    // Removes the first equal entry. A callback that unregisters itself
    // while it runs stays unregistered. Nothing when it is not registered.
    static void UnRegister(const Updater& updater);
    template <class T>
    static void UnRegister(T* target, void (T::*method)()) {
        UnRegister(Updater(target, method));
    }

    // The updater, made on "Service" when needed; null without a running world.
    [[nodiscard]] static RealTimeUpdater* instance();

    // Registered callbacks (the one running now not counted).
    [[nodiscard]] std::size_t Count() const { return updaters.size(); }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override;

private:
    // Runs one callback taken off the round; true when it goes back on.
    bool RunOne(const Updater& updater);

    std::deque<Updater> updaters;
    const Updater* running_ = nullptr;
    bool runningUnregistered_ = false;
};
