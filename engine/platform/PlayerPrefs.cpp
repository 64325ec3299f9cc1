/*
 * Stores typed key-value preferences in memory and mirrors them to one JSON file. Each public call
 * opens a Session, which holds the mutex and gathers warnings; the first call that needs values
 * loads the file. A call that changes a value rewrites the whole file at once, and if that fails
 * the change stays in memory, marked unsaved, for a later write or Save() to retry. A file that
 * could not be fully understood is renamed before it is replaced, so its contents survive.
 */
#include "engine/platform/PlayerPrefs.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/DataFile.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

constexpr std::string_view kFileName = "prefs.json";
constexpr int kFormatVersion = 1;
// Preferences are a few hundred bytes; anything this large is not a preferences file.
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxCorruptCopies = 100;

struct PrefsState {
    std::mutex mutex;
    bool loaded = false;
    // Fixed when the file is loaded; a data folder set later has no effect on it until
    // ReloadForTests() clears the loaded flag.
    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
    // The file on disk could not be fully read: rename it before the first replacement.
    bool keepOldFile = false;
    // Memory holds changes the file does not (the last write failed).
    bool unsaved = false;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Holds the lock for one public call and collects its warnings, which are logged after the
// lock is released so that a log sink may read preferences.
class Session {
public:
    Session() : lock_(State().mutex) {}
    ~Session() {
        lock_.unlock();
        for (const std::string& message : warnings_) {
            Debug::LogWarning(message);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Gives the shared state, reading the file on first use. The reference may be used only while
    // this session lives, since the session holds the lock.
    PrefsState& Loaded();
    void Warn(std::string message) { warnings_.push_back(std::move(message)); }

private:
    std::unique_lock<std::mutex> lock_;
    std::vector<std::string> warnings_;
};

// The shortest text of the largest float reads back slightly above it as a double; values
// that round to it are accepted, anything farther out is not a float.
bool DecodeFloat(double number, Value& out) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // This is 2^128 - 2^103, halfway between the largest float, 2^128 - 2^104, and 2^128. A tie
    // would round up to infinity, so the comparison below refuses the midpoint itself too.
    const double roundsToMax = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (!std::isfinite(number) || std::fabs(number) >= roundsToMax) {
        return false;
    }
    // A double beyond the largest float is outside the range the cast is defined for, so it is
    // clamped first; copysign keeps a negative number negative.
    out = std::fabs(number) > kMax ? static_cast<float>(std::copysign(kMax, number))
                                   : static_cast<float>(number);
    return true;
}

// Reads one entry {"type": ..., "value": ...}; false when it is not a valid entry.
bool DecodeEntry(const Json& entry, Value& out) {
    // Both members are tested before they are read, because operator[] on a const JSON object
    // requires the key to exist.
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") ||
        !entry["type"].is_string()) {
        return false;
    }
    const std::string& type = entry["type"].get_ref<const std::string&>();
    const Json& value = entry["value"];
    if (type == "int" && value.is_number_integer()) {
        // Unsigned numbers above the signed range are also "integer" to the parser.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return false;
        }
        // Large unsigned numbers were refused above, so this conversion cannot wrap. For example,
        // 2147483648 fails the unsigned test and -2147483649 fails the range test that follows.
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    // Accepts whole numbers as well, so an entry edited by hand to "value": 1 still reads as 1.0.
    // The reverse does not hold: an "int" entry with 1.0 is malformed.
    if (type == "float" && value.is_number()) {
        return DecodeFloat(value.get<double>(), out);
    }
    if (type == "string" && value.is_string()) {
        out = value.get<std::string>();
        return true;
    }
    return false;
}

// A wrong outer shape or version rejects the whole file, while a bad entry loses only itself. In
// each case keepOldFile is set, because the next write holds just what was decoded and would
// otherwise erase the rest.
void DecodeDocument(PrefsState& state, Session& session, const Json& document) {
    const std::string file = state.file.string();
    if (!document.is_object() || !document.contains("prefs") || !document["prefs"].is_object()) {
        session.Warn("Preferences " + file + " hold no \"prefs\" object; starting empty");
        state.keepOldFile = true;
        return;
    }
    if (!document.contains("version") || document["version"] != kFormatVersion) {
        session.Warn("Preferences " + file + " have an unknown format version; starting empty");
        state.keepOldFile = true;
        return;
    }
    for (const auto& [key, entry] : document["prefs"].items()) {
        Value value;
        if (DecodeEntry(entry, value)) {
            state.values.insert_or_assign(key, std::move(value));
        } else {
            session.Warn("Preferences " + file + ": the entry for key \"" + key +
                         "\" is malformed and was skipped");
            state.keepOldFile = true;
        }
    }
}

void Load(PrefsState& state, Session& session) {
    // Set before anything can fail, so an unreadable file is reported once and later calls work
    // from memory instead of reading it again.
    state.loaded = true;
    state.file = std::filesystem::path(Application::PersistentDataPath()) / kFileName;
    const DataFileRead read = ReadDataFile(state.file, kMaxFileBytes);
    // keepOldFile stays false here: there is nothing to put aside, and the first write simply
    // creates the file.
    if (read.Missing()) {
        return;  // the first run: nothing stored yet
    }
    if (!read.Ok()) {
        session.Warn("Preferences " + state.file.string() +
                     " cannot be read; starting empty: " + read.Reason());
        state.keepOldFile = true;
        return;
    }
    const auto* begin = reinterpret_cast<const char*>(read.bytes.data());
    Json document;
    try {
        document = Json::parse(begin, begin + read.bytes.size());
    } catch (const Json::exception& e) {
        session.Warn("Preferences " + state.file.string() +
                     " are not valid JSON; starting empty: " + e.what());
        state.keepOldFile = true;
        return;
    }
    DecodeDocument(state, session, document);
}

PrefsState& Session::Loaded() {
    PrefsState& state = State();
    if (!state.loaded) {
        Load(state, *this);
    }
    return state;
}

// Renames the unreadable file to the first free "prefs.json.corrupt[.N]" so that nothing of
// it is lost when the new file replaces it.
bool MoveOldFileAside(PrefsState& state, Session& session) {
    // Tries "prefs.json.corrupt", then "prefs.json.corrupt.2" and so on up to 100. Returning false
    // tells Write() to leave the file on disk alone.
    for (int n = 1; n <= kMaxCorruptCopies; ++n) {
        std::filesystem::path copy = state.file;
        copy += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        std::error_code error;
        // symlink_status does not follow links, so a dangling link counts as a taken name. Any
        // answer but not_found moves on to the next name, since rename would replace an existing
        // file.
        if (std::filesystem::symlink_status(copy, error).type() !=
            std::filesystem::file_type::not_found) {
            continue;
        }
        std::filesystem::rename(state.file, copy, error);
        // A failed rename matters only while the old file is still there. If it has vanished,
        // nothing is left to preserve and the write may go on.
        if (error && std::filesystem::exists(state.file)) {
            session.Warn("Preferences " + state.file.string() + " cannot be kept aside as " +
                         copy.string() + ": " + error.message() + "; the file is not replaced");
            return false;
        }
        if (!error) {
            session.Warn("Preferences " + state.file.string() + " were unreadable; kept as " +
                         copy.string());
        }
        // Cleared so that the next write does not put the newly written good file aside as well.
        state.keepOldFile = false;
        return true;
    }
    session.Warn("Preferences " + state.file.string() +
                 " cannot be kept aside: too many .corrupt copies; the file is not replaced");
    return false;
}

// The shortest decimal that reads back as the same float, so the file says 0.1 rather than
// 0.10000000149011612 for a volume a player may edit by hand.
double ShortestDouble(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // Preset to the plain widening, which remains the result if the text cannot be read back. For
    // 0.1f the text is "0.1", which parses to the double 0.1.
    double shortest = static_cast<double>(value);
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}

// The type is written beside the value because JSON numbers alone would not reliably tell an int
// from a float when read back.
Json Encode(const PrefsState& state) {
    Json prefs = Json::object();
    for (const auto& [key, value] : state.values) {
        Json entry;
        if (const int* i = std::get_if<int>(&value)) {
            entry = {{"type", "int"}, {"value", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            entry = {{"type", "float"}, {"value", ShortestDouble(*f)}};
        } else {
            entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        }
        prefs[key] = std::move(entry);
    }
    return Json{{"version", kFormatVersion}, {"prefs", std::move(prefs)}};
}

// Recreates the folder, puts an unreadable old file aside, then replaces the file. The order
// matters: once the new file is written, the old contents could no longer be kept. An error from
// making the folder is not reported here, as the write that follows then fails with its own
// message.
bool Write(PrefsState& state, Session& session) {
    // The folder may have gone since it was made (a player cleaning up while the game runs).
    std::error_code error;
    std::filesystem::create_directories(state.file.parent_path(), error);
    if (state.keepOldFile && !MoveOldFileAside(state, session)) {
        return false;
    }
    // The replace handler writes invalid UTF-8 as the replacement character, where the default
    // would throw. Memory keeps the original bytes, so such a string can differ after a reload.
    const std::string text =
        Encode(state).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    const SerialStatus written = WriteFileAtomically(state.file, std::as_bytes(std::span(text)));
    if (!written.Ok()) {
        session.Warn("Preferences cannot be saved: " + written.Error().Message());
        return false;
    }
    state.unsaved = false;
    return true;
}

void Store(std::string_view key, Value value) {
    Session session;
    PrefsState& state = session.Loaded();
    state.values.insert_or_assign(std::string(key), std::move(value));
    // Marked before the write, which clears it only on success; that is why the result of Write()
    // can be ignored here.
    state.unsaved = true;
    Write(state, session);
}

template <class T>
T Read(std::string_view key, T defaultValue) {
    Session session;
    const PrefsState& state = session.Loaded();
    const auto found = state.values.find(key);
    if (found == state.values.end()) {
        return defaultValue;
    }
    // A key stored with another type counts as absent: after SetInt("volume", 1),
    // GetFloat("volume", 0.5f) returns 0.5, with no conversion and no warning.
    const T* value = std::get_if<T>(&found->second);
    // The result is copied before the session's destructor releases the lock, so no reference into
    // the map escapes.
    return value != nullptr ? *value : defaultValue;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store(key, value);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Read<int>(key, defaultValue);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity. The library would write null, and the entry would be refused as
    // malformed at the next load.
    if (!std::isfinite(value)) {
        Debug::LogWarningFormat("Preferences: key \"{0}\" cannot hold {1}; it is left unchanged",
                                key, value);
        return;
    }
    Store(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key, defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store(key, std::string(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, std::string(defaultValue));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Session session;
    return session.Loaded().values.contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Session session;
    PrefsState& state = session.Loaded();
    const auto found = state.values.find(key);
    // Deleting an absent key does not touch the disk.
    if (found == state.values.end()) {
        return;
    }
    state.values.erase(found);
    state.unsaved = true;
    Write(state, session);
}

void PlayerPrefs::DeleteAll() {
    Session session;
    PrefsState& state = session.Loaded();
    // With no values in memory the file is left alone, even when that is because it could not be
    // read.
    if (state.values.empty()) {
        return;
    }
    state.values.clear();
    state.unsaved = true;
    Write(state, session);
}

bool PlayerPrefs::Save() {
    Session session;
    PrefsState& state = session.Loaded();
    // Writes only if an earlier write failed; otherwise the file already matches memory and this
    // returns true at once.
    return !state.unsaved || Write(state, session);
}

void PlayerPrefs::ReloadForTests() {
    const Session session;
    // Goes to State() directly, since Loaded() could read the file just to discard it. Changes
    // that were never written are dropped, and the next call asks for the data folder again.
    PrefsState& state = State();
    state.loaded = false;
    state.file.clear();
    state.values.clear();
    state.keepOldFile = false;
    state.unsaved = false;
}

}  // namespace engine
