#pragma once

// Small key-value preferences that survive between runs (volume, "FirstLaunch", the chosen
// language). All static; safe to call from any thread.
//
// Storage: the file "prefs.json" in Application::PersistentDataPath(), read on the first call
// of any function (its path is fixed from then on, until ReloadForTests()). Every Set and
// every Delete that changes something writes the whole file at once through
// WriteFileAtomically, so a crash leaves either the old file or the new one and a value set
// just before the crash is kept. The file looks like
//     {"version": 1, "prefs": {"Volume": {"type": "float", "value": 0.5}, ...}}
//
// Types are strict: every key holds an int, a float or a string, and reading it as another
// type gives the caller's default (GetFloat of an int key is the default, not the int).
// Setting a key to another type replaces it.
//
// Failures never lose data and never throw:
// - a write that fails is a warning naming the file; the values stay in memory and the next
//   Set, Delete or Save() tries again;
// - a file that cannot be read or parsed is a warning naming it, and the preferences start
//   empty; the file is left alone until something is set or deleted, and then it is first
//   renamed to "prefs.json.corrupt" (".corrupt.2", ".corrupt.3" ... when that is taken);
// - a file with a few bad entries keeps the good ones, warns about each bad key, and is kept
//   as ".corrupt" the same way before it is first replaced.
// Strings (keys and values) are UTF-8; bytes that are not are stored as U+FFFD in the file.

#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    static void SetInt(std::string_view key, int value);
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    /// A value that is not finite cannot be stored: a warning naming the key, nothing changes.
    static void SetFloat(std::string_view key, float value);
    [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    [[nodiscard]] static std::string GetString(std::string_view key,
                                               std::string_view defaultValue = {});

    /// True when the key holds a value of any type.
    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Writes the file when there are changes not yet written (after a failed write); returns
    /// true when nothing is left unwritten.
    static bool Save();

    /// Forgets the loaded values and the file's path; the next call reads the file again from
    /// the current data folder. Unwritten changes are dropped.
    static void ReloadForTests();
};

}  // namespace engine
