#pragma once

// The player-visible texts in the current language. All static; call from the game's thread
// (the language-changed event runs its handlers there).
//
// Tables: one UTF-8 JSON file per language, "LANG.json" (LANG is "en", "ru", ...), in the
// "localization" folder of the content folder given to SetFolder() ("content" relative to the
// working directory until then). A table is an object of key -> text; nested objects are
// flattened with "/", so {"UI": {"Dialogs": {"Quit": "Quit?"}}} and {"UI/Dialogs/Quit": "Quit?"}
// give the same key. Values that are neither text nor objects are warnings naming the file and
// key, and are skipped.
//
// The first of CurrentLanguage(), SetLanguage(), TryGet(), Get() and HasKey() to be called
// chooses the language: Application::SystemLanguage() when a table exists for it, else "en"
// (with an empty table when even that one cannot be loaded). That first choice does not raise
// OnLanguageChanged().

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Localization {
public:
    Localization() = delete;

    /// Sets the content folder; the tables are in its "localization" subfolder. The current
    /// table stays until the next SetLanguage() (or ResetForTests()).
    static void SetFolder(const std::filesystem::path& contentFolder);
    /// The content folder last given to SetFolder() ("content" until then).
    [[nodiscard]] static std::filesystem::path Folder();
    /// The folder the tables are read from.
    [[nodiscard]] static std::filesystem::path TableFolder();

    /// The language whose table is in use ("en" when even that one could not be loaded).
    [[nodiscard]] static std::string CurrentLanguage();
    /// Loads the table of `code` and makes it current. An unknown language (no such file) or
    /// a file that cannot be read or is not a JSON object is a warning naming the file; the
    /// previous language and table stay and false is returned. Setting the current language
    /// again re-reads its table. OnLanguageChanged() is raised, after the new table is in
    /// place, only when the language differs from the previous one; a handler that throws
    /// stops the others and the exception leaves this call (the new language stays).
    static bool SetLanguage(std::string_view code);
    /// The codes with a table file in TableFolder(), sorted.
    [[nodiscard]] static std::vector<std::string> AvailableLanguages();

    /// Copies the text of `key` into `out` and returns true; false (out untouched, nothing
    /// logged) when the current table has no such key.
    static bool TryGet(std::string_view key, std::string& out);
    /// The text of `key`, or the key itself when the table lacks it (a warning the first time
    /// each key is missed from a loaded table).
    [[nodiscard]] static std::string Get(std::string_view key);
    [[nodiscard]] static bool HasKey(std::string_view key);
    /// True when the current language's table was loaded; false when not even the "en" table
    /// could be read, so that every lookup finds nothing. Chooses the language like TryGet().
    [[nodiscard]] static bool HasTable();

    /// Raised when the current language changes; handlers read the new texts.
    [[nodiscard]] static Event<>& OnLanguageChanged();

    /// Back to the start: default folder, no language chosen, no table, no missing keys
    /// remembered, no handlers on OnLanguageChanged().
    static void ResetForTests();
};

}  // namespace engine
