// The scoped guards of tests/support put a process-wide setting back when a test body fails
// half-way, where restoring by hand after the assertions leaks the test's value into the
// tests that follow.
#include "tests/support/ScopedSetting.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::LogLevel;

// One process-wide setting behind a text interface, so the same test body can run over settings of
// different types. Plain function pointers are enough because the lambdas in the table capture
// nothing.
struct Setting {
    const char* name;
    std::string (*read)();
    void (*write)(const std::string&);
    // A body that sets the setting to "test value" and fails a fatal assertion before its
    // end, once through a guard and once restoring by hand at its end.
    void (*guarded)();
    void (*byHand)();
};

std::string LevelName(LogLevel level) {
    return std::to_string(static_cast<int>(level));
}
// Reverses LevelName. The text has to start with a number, or std::stoi throws.
LogLevel LevelOf(const std::string& name) {
    return static_cast<LogLevel>(std::stoi(name));
}

const std::string kTestValue = "test value";
const std::string kTestLevel = LevelName(LogLevel::Error);

const std::vector<Setting>& Settings() {
    static const std::vector<Setting> settings = {
        {"ResourcesRoot", [] { return engine::Resources::Root().string(); },
         [](const std::string& v) { engine::Resources::SetRoot(v); },
         [] {
             // FAIL returns from the lambda, which destroys the guard and so puts the earlier
             // value back.
             const test_support::ScopedResourcesRoot guard(kTestValue);
             FAIL() << "the body fails";
         },
         [] {
             engine::Resources::SetRoot(kTestValue);
             FAIL() << "the body fails";
             // Not reached: FAIL has already returned, so the test value stays set. The test
             // relies on this leak.
             engine::Resources::SetRoot({});
         }},
        {"PersistentDataPath", [] { return engine::Application::PersistentDataPathOverride(); },
         [](const std::string& v) { engine::Application::SetPersistentDataPath(v); },
         [] {
             const test_support::ScopedPersistentDataPath guard(kTestValue);
             FAIL() << "the body fails";
         },
         [] {
             engine::Application::SetPersistentDataPath(kTestValue);
             FAIL() << "the body fails";
             engine::Application::SetPersistentDataPath("");
         }},
        {"LocalizationFolder", [] { return engine::Localization::Folder().string(); },
         [](const std::string& v) { engine::Localization::SetFolder(v); },
         [] {
             const test_support::ScopedLocalizationFolder guard(kTestValue);
             FAIL() << "the body fails";
         },
         [] {
             engine::Localization::SetFolder(kTestValue);
             FAIL() << "the body fails";
             engine::Localization::SetFolder("content");
         }},
        {"ConsoleLevel", [] { return LevelName(engine::Debug::GetConsoleLevel()); },
         [](const std::string& v) { engine::Debug::SetConsoleLevel(LevelOf(v)); },
         [] {
             const test_support::ScopedConsoleLevel guard(LevelOf(kTestLevel));
             FAIL() << "the body fails";
         },
         [] {
             engine::Debug::SetConsoleLevel(LevelOf(kTestLevel));
             FAIL() << "the body fails";
             engine::Debug::SetConsoleLevel(LogLevel::Info);
         }},
    };
    return settings;
}

// Runs one of a setting's failing bodies, checking that it fails.
void RunFailing(void (*body)()) {
    // EXPECT_FATAL_FAILURE runs its statement inside a static function of a local class, which
    // cannot use this function's parameter; a static pointer carries the body across. The return
    // inside FAIL leaves that inner function, so RunFailing itself carries on.
    static void (*current)() = nullptr;
    current = body;
    EXPECT_FATAL_FAILURE(current(), "the body fails");
}

TEST(ScopedSetting, AFailingBodyLeavesTheEarlierValueOnlyWithAGuard) {
    for (const Setting& s : Settings()) {
        SCOPED_TRACE(s.name);
        // Saved so the loop can hand the process its own value back at the end. The checks in
        // between are non-fatal, so that last write is reached even when one of them fails.
        const std::string original = s.read();
        // The level needs text that LevelOf can parse; "earlier value" would make std::stoi throw.
        const std::string earlier = s.name == std::string("ConsoleLevel")
                                        ? LevelName(LogLevel::Warning)
                                        : std::string("earlier value");
        s.write(earlier);

        RunFailing(s.byHand);
        // Expecting the leak proves that a failing body really leaves a changed setting, which
        // gives the guarded check below its meaning.
        EXPECT_EQ(s.read(), s.name == std::string("ConsoleLevel") ? kTestLevel : kTestValue)
            << "restoring after the assertions leaks the test's value";

        // The byHand body left the test value behind, so the starting point is set again before
        // the guarded run.
        s.write(earlier);
        RunFailing(s.guarded);
        EXPECT_EQ(s.read(), earlier) << "the guard put the earlier value back";

        s.write(original);
    }
}

TEST(ScopedSetting, RestoreEarlyPutsTheValueBackOnceAndNestedGuardsUnwindInOrder) {
    const std::filesystem::path original = engine::Resources::Root();
    {
        // Outer remembers the original root and inner remembers "outer", so leaving the inner
        // block must bring back "outer" and not the original.
        test_support::ScopedResourcesRoot outer("outer");
        {
            const test_support::ScopedResourcesRoot inner("inner");
            EXPECT_EQ(engine::Resources::Root(), "inner");
        }
        EXPECT_EQ(engine::Resources::Root(), "outer");
        outer.Restore();
        EXPECT_EQ(engine::Resources::Root(), original);
        // A value unlike the original: if outer restored a second time on destruction, the check
        // after the block would read the original and fail.
        engine::Resources::SetRoot("set after the restore");
    }
    EXPECT_EQ(engine::Resources::Root(), "set after the restore")
        << "a restored guard does nothing more when it goes";
    engine::Resources::SetRoot(original);
}

}  // namespace
