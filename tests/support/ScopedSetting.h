#pragma once

// Process-wide settings changed for one scope. Each guard reads the setting's
// raw value, sets the new one, and puts the earlier value back when it goes:
// also when an assertion fails in between (a fatal assertion returns from the
// test body, and the guards' destructors still run), so a failing test never
// leaks its resource root, data folder, tables or log level into the tests
// that run after it. Declare a guard as a test fixture's member or a local of
// the test body; guards made later are undone first.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"

namespace test_support {

// Runs `restore` once, when the guard goes (or at Restore(), whichever is
// first).
class ScopedRestore {
public:
    explicit ScopedRestore(std::function<void()> restore) : restore_(std::move(restore)) {}
    ~ScopedRestore() { Restore(); }
    ScopedRestore(const ScopedRestore&) = delete;
    ScopedRestore& operator=(const ScopedRestore&) = delete;

    // Puts the earlier value back now; the destructor then does nothing.
    void Restore() {
        if (restore_) {
            std::exchange(restore_, nullptr)();
        }
    }

private:
    std::function<void()> restore_;
};

// Sets a setting through `set` after reading its value through `get`; the
// guard sets that value again when it goes.
template <class T>
class ScopedValue {
public:
    ScopedValue(const std::function<T()>& get, std::function<void(const T&)> set, const T& value)
        : restore_([set, earlier = get()] { set(earlier); }) {
        set(value);
    }
    // Puts the earlier value back now; the destructor then does nothing.
    void Restore() { restore_.Restore(); }

private:
    ScopedRestore restore_;
};

// Resources::SetRoot for one scope (the cache and index are forgotten at both
// ends, as SetRoot does).
struct ScopedResourcesRoot : ScopedValue<std::filesystem::path> {
    explicit ScopedResourcesRoot(const std::filesystem::path& root)
        : ScopedValue([] { return engine::Resources::Root(); },
                      [](const std::filesystem::path& p) { engine::Resources::SetRoot(p); }, root) {
    }
};

// Application::SetPersistentDataPath for one scope; the earlier override (or
// none) comes back.
struct ScopedPersistentDataPath : ScopedValue<std::string> {
    explicit ScopedPersistentDataPath(const std::string& path)
        : ScopedValue([] { return engine::Application::PersistentDataPathOverride(); },
                      [](const std::string& p) { engine::Application::SetPersistentDataPath(p); },
                      path) {}
};

// Application::SetSystemLanguage for one scope; the earlier fixed answer (or
// the environment's) comes back.
struct ScopedSystemLanguage : ScopedValue<std::string> {
    explicit ScopedSystemLanguage(const std::string& code)
        : ScopedValue([] { return engine::Application::SystemLanguageOverride(); },
                      [](const std::string& c) { engine::Application::SetSystemLanguage(c); },
                      code) {}
};

// Application::SetDevelopmentBuild for one scope.
struct ScopedDevelopmentBuild : ScopedValue<bool> {
    explicit ScopedDevelopmentBuild(bool development)
        : ScopedValue([] { return engine::Application::IsDevelopmentBuild(); },
                      [](const bool& d) { engine::Application::SetDevelopmentBuild(d); },
                      development) {}
};

// Localization::SetFolder for one scope. The current table stays as
// SetFolder leaves it.
struct ScopedLocalizationFolder : ScopedValue<std::filesystem::path> {
    explicit ScopedLocalizationFolder(const std::filesystem::path& contentFolder)
        : ScopedValue([] { return engine::Localization::Folder(); },
                      [](const std::filesystem::path& p) { engine::Localization::SetFolder(p); },
                      contentFolder) {}
};

// Debug::SetConsoleLevel for one scope.
struct ScopedConsoleLevel : ScopedValue<engine::LogLevel> {
    explicit ScopedConsoleLevel(engine::LogLevel level)
        : ScopedValue([] { return engine::Debug::GetConsoleLevel(); },
                      [](const engine::LogLevel& l) { engine::Debug::SetConsoleLevel(l); }, level) {
    }
};

// Debug::SetConsoleEnabled for one scope.
struct ScopedConsoleEnabled : ScopedValue<bool> {
    explicit ScopedConsoleEnabled(bool enabled)
        : ScopedValue([] { return engine::Debug::IsConsoleEnabled(); },
                      [](const bool& e) { engine::Debug::SetConsoleEnabled(e); }, enabled) {}
};

}  // namespace test_support
