/*
 * Plays the boot movie in a blocking call, then leaves a routine to wait briefly and pass control
 * to ApplicationManager, which opens level 1 or the main menu.
 */
#include "game/framework/app/MobileIntroMovie.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "game/framework/app/ApplicationManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<MobileIntroMovie>("MobileIntroMovie").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void MobileIntroMovie::Start() {
    // Returns when the movie is over or any input cancelled it.
    engine::Application::PlayFullScreenMovie(MovieName);
    // Started after the movie call has returned, so the waits count from the movie's end.
    StartRoutine(OpenFirstScene());
}

engine::Routine MobileIntroMovie::OpenFirstScene() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // The wait runs on scaled time, so it does not advance while the time scale is 0.
    co_await engine::WaitForSeconds(0.5f);
    if (ApplicationManager::IsFirstlaunch()) {
        engine::Debug::LogDebug("Boot: first launch, level 1 opens");
        ApplicationManager::NavigateToLevel(1, 0, false);
    } else {
        engine::Debug::LogDebug("Boot: the main menu opens");
        ApplicationManager::NavigateToMainMenu();
    }
}
