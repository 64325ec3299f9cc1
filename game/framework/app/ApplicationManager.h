#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

// The application's static state: whether the loaded level may run, and the
// persistent object "Service" that carries the run-wide service components.
// Start-up and scene changes build on this.
class ApplicationManager {
public:
    ApplicationManager() = delete;

    // The loaded level may run. False from the start of a scene change until
    // the loading screen's start button, and in the main menu; while false,
    // time-scale requests are stored but not applied.
    static inline bool CanStartLevel = true;

    // A production level: the name starts with "Level_", ignoring case.
    [[nodiscard]] static bool IsProductionLevel(std::string_view levelName);
    // The active scene is a production level.
    [[nodiscard]] static bool InGame();
    // The first run of decimal digits in the active scene's name; -1 when none.
    [[nodiscard]] static int ParseCurentLevelIndex();

    // The persistent object "Service", made on first use and kept for the
    // whole run of the current world.
    [[nodiscard]] static engine::GameObject& ServiceObject();

    // Adds a new T to "Service" (made when it does not exist) and returns it.
    template <class T>
    static T& AddServiceComponent() {
        return ServiceObject().AddComponent<T>();
    }

private:
    static engine::Ref<engine::GameObject>& serviceGO();
};
