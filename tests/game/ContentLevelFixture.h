#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/services/StandardServices.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace test_support {

// The base of tests that load the demo content's levels into a world of
// their own: the content's resources, a fresh data folder, a world with the
// standard services, and the application's and save manager's statics reset
// before and after.
class ContentLevelFixture : public ::testing::Test {
protected:
    ContentLevelFixture() {
        ResetStatics();
        engine::InstallStandardServices(world);
    }
    ~ContentLevelFixture() override { ResetStatics(); }

    static void ResetStatics() {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
    }

    const ScopedResourcesRoot resources_{std::filesystem::path(STEALTH_CONTENT_DIR) / "resources"};
    TempFolder data_;
    const ScopedPersistentDataPath dataPath_{data_.Path().string()};
    engine::World world;
};

}  // namespace test_support
