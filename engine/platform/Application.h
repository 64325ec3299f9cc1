#pragma once

// Facts about the running program and the host it runs on, and the folder where the player's
// data lives. All static; safe to call from any thread except Quit(), which touches the current
// world and so belongs to the thread that runs it.

#include <string>
#include <string_view>

namespace engine {

class Application {
public:
    Application() = delete;

    // ---- persistent data ----

    /// The folder for the player's data (settings, progress, preferences), without a trailing
    /// slash, so callers append "/settings.data". Chosen by, highest first:
    ///   1. SetPersistentDataPath() (the program's --data option);
    ///   2. the environment variable STEALTH_DATA_DIR;
    ///   3. $XDG_DATA_HOME/stealth (only when XDG_DATA_HOME is an absolute path);
    ///   4. $HOME/.local/share/stealth (the password database's home when HOME is unset;
    ///      "./stealth-data" when there is no home at all).
    /// The folder (and its parents) is created when it is missing. When that fails an error
    /// naming the folder is logged (once per folder) and the path is returned all the same, so
    /// the writes that follow fail with their own messages instead of going somewhere else.
    /// The first call for a folder in a run removes the temporary files of atomic writes that
    /// a crash interrupted (IsAtomicWriteTemporary names only), each logged; nothing else.
    [[nodiscard]] static std::string PersistentDataPath();
    /// Overrides the folder; an empty path removes the override. Trailing slashes are dropped.
    static void SetPersistentDataPath(std::string_view path);
    /// The folder last given to SetPersistentDataPath() (trailing slashes dropped); empty when
    /// there is no override. Creates nothing.
    [[nodiscard]] static std::string PersistentDataPathOverride();

    // ---- program ----

    /// The game's version text; "0.1.0" unless set.
    [[nodiscard]] static std::string Version();
    static void SetVersion(std::string_view version);
    [[nodiscard]] static std::string_view ProductName() { return "Stealth"; }
    [[nodiscard]] static std::string_view Platform() { return "Linux"; }
    /// Always false here; tests switch it on to reach the game's phone-only code paths.
    [[nodiscard]] static bool IsMobilePlatform();
    static void SetMobilePlatform(bool mobile);
    /// There is no editor: always false.
    [[nodiscard]] static bool IsEditor() { return false; }
    /// True in builds without NDEBUG unless set otherwise.
    [[nodiscard]] static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool development);

    // ---- language ----

    /// The player's language as a lower-case ISO 639 code ("en", "ru"), from the first of
    /// LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that is set and not empty;
    /// "en" when none is, or when the locale is "C"/"POSIX". Read on each call unless set.
    [[nodiscard]] static std::string SystemLanguage();
    /// Fixes the answer of SystemLanguage(); an empty code goes back to the environment.
    static void SetSystemLanguage(std::string_view code);
    /// The code last given to SetSystemLanguage(); empty when the answer comes from the
    /// environment.
    [[nodiscard]] static std::string SystemLanguageOverride();
    /// The language code of one locale value: "en_GB.UTF-8" -> "en", "sr@latin" -> "sr",
    /// "C", "POSIX", "C.UTF-8", "" and anything that is not 2 or 3 letters -> "en".
    [[nodiscard]] static std::string LanguageOfLocale(std::string_view locale);

    // ---- lifetime ----

    /// Asks the host to end the program after the current frame: sets QuitRequested() and
    /// calls World::RequestQuit() on the current world when there is one.
    static void Quit();
    [[nodiscard]] static bool QuitRequested();

    /// There is no video decoder: logs "Movie PATH skipped: no video playback" (info) and
    /// returns at once.
    static void PlayFullScreenMovie(std::string_view path);

    /// Every setting back to its default: no data folder override, version "0.1.0", language
    /// from the environment, not mobile, development flag from the build, no quit requested.
    static void ResetForTests();
};

}  // namespace engine
