/*
 * Answers process-wide questions about the application: where its data lives, its version,
 * language and build kind, and whether it was asked to quit. The values sit in one state object
 * behind a mutex. An empty data path or language means the answer is worked out from the
 * environment on each request. PersistentDataPath picks a folder, creates it when missing, then
 * clears leftover temporaries once per folder.
 */
#include "engine/platform/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/StringCase.h"
#include "engine/core/World.h"
#include "engine/serialization/AtomicFile.h"

namespace engine {
namespace {

constexpr std::string_view kDefaultVersion = "0.1.0";
constexpr std::string_view kFolderName = "stealth";

#ifdef NDEBUG
constexpr bool kDevelopmentBuild = false;
#else
constexpr bool kDevelopmentBuild = true;
#endif

struct ApplicationState {
    // Guards every field below and is not recursive, so it is held only to read or change them;
    // file work, logging and calls into the world happen after its release.
    std::mutex mutex;
    // Empty: DefaultDataPath chooses the folder.
    std::string dataPathOverride;
    std::string version{kDefaultVersion};
    std::string systemLanguage;            // empty: read the environment
    std::string failedFolder;              // the last folder that could not be made, to log it once
    std::set<std::string> cleanedFolders;  // folders already rid of stale temporaries
    bool mobile = false;
    bool development = kDevelopmentBuild;
    bool quitRequested = false;
};

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string WithoutTrailingSlashes(std::string path) {
    // The size check preserves the root: "/" stays "/", while "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) {
        return home;
    }
    // A service started without HOME still has an entry in the password database.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no limit to give; the fixed size then serves.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user id without an entry also returns 0 but leaves found null, so both are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        // pw_dir points into buffer, so the text is copied out before the buffer goes away.
        home = found->pw_dir;
    }
    return home;
}

// The first usable source wins: STEALTH_DATA_DIR, then XDG_DATA_HOME, then the home folder, and
// last a folder relative to the working directory. With HOME=/home/player/ and the other two
// unset, the result is /home/player/.local/share/stealth.
std::string DefaultDataPath() {
    std::string path = Environment("STEALTH_DATA_DIR");
    if (!path.empty()) {
        return path;
    }
    // Relative values of XDG_DATA_HOME are invalid by the base-directory rules and ignored.
    const std::string xdg = Environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') {
        return WithoutTrailingSlashes(xdg) + "/" + std::string(kFolderName);
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        return "./stealth-data";
    }
    return WithoutTrailingSlashes(home) + "/.local/share/" + std::string(kFolderName);
}

// Makes the folder when it is missing. Logs outside the lock so that a log sink may ask for
// the path itself.
void EnsureFolder(ApplicationState& state, const std::string& path) {
    // The error_code overloads report failure through this variable instead of throwing.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return;
    }
    std::filesystem::create_directories(path, error);
    // The folder itself is checked, not the result of create_directories, which is also false when
    // another process made the folder in the meantime.
    const bool made = !error && std::filesystem::is_directory(path, error);
    {
        const std::lock_guard lock(state.mutex);
        // A repeated failure of the same path stays quiet, and making a folder clears the memory
        // so that a later failure is logged again. Only the last failed path is kept, so two bad
        // folders used in turn are logged each time.
        if (made || state.failedFolder == path) {
            if (made) {
                state.failedFolder.clear();
            }
            return;
        }
        state.failedFolder = path;
    }
    Debug::LogErrorFormat("Cannot create the data folder {0}: {1}", path,
                          error ? error.message() : std::string("a file is in the way"));
}

// Removes, the first time a folder is used in this run, the temporary files that atomic
// writes interrupted by a crash or a power cut left behind; before any write of this run
// starts, none of them can be a write in progress.
void CleanFolderOnce(ApplicationState& state, const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        return;  // EnsureFolder has said why
    }
    {
        const std::lock_guard lock(state.mutex);
        // insert tells whether the path was new, so of several threads just one goes on to clean.
        // Marking the folder before the work also keeps a log sink that asks for the path from
        // starting a second cleanup.
        if (!state.cleanedFolders.insert(path).second) {
            return;
        }
    }
    const TemporaryCleanup cleanup = RemoveAtomicWriteTemporaries(path);
    for (const std::filesystem::path& removed : cleanup.removed) {
        Debug::LogFormat("Removed {0}, left by an interrupted write", removed.string());
    }
    for (const SerialError& failure : cleanup.failures) {
        Debug::LogWarningFormat("Data folder {0}: {1}", path, failure.Message());
    }
}

// Plain ranges, because std::isalpha depends on the C locale and is undefined for negative char
// values.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string LanguageFromEnvironment() {
    // LANGUAGE is a priority list "ru:en"; its first non-empty entry counts.
    const std::string list = Environment("LANGUAGE");
    std::size_t start = 0;
    while (start < list.size()) {
        // Without a further colon find returns npos, which min turns into the list's end, so the
        // last entry is still read. For ":ru:en" the empty first entry is skipped and "ru" is
        // used.
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start) {
            return Application::LanguageOfLocale(std::string_view(list).substr(start, end - start));
        }
        start = end + 1;
    }
    // The first variable that is set decides, even when it names no usable language: LC_ALL=C
    // gives "en" whatever LANG says.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = Environment(name);
        if (!value.empty()) {
            return Application::LanguageOfLocale(value);
        }
    }
    return "en";
}

}  // namespace

std::string Application::PersistentDataPath() {
    ApplicationState& state = State();
    std::string path;
    {
        const std::lock_guard lock(state.mutex);
        path = state.dataPathOverride;
    }
    if (path.empty()) {
        path = WithoutTrailingSlashes(DefaultDataPath());
    }
    // The folder must exist before it can be cleaned. Both calls lock the mutex themselves, so the
    // block above has to release it first.
    EnsureFolder(state, path);
    CleanFolderOnce(state, path);
    return path;
}

void Application::SetPersistentDataPath(std::string_view path) {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    // An empty path restores the default folder. Dropping trailing slashes lets "/a" and "/a/"
    // count as one folder in cleanedFolders. Nothing is created until the path is next asked for.
    state.dataPathOverride = WithoutTrailingSlashes(std::string(path));
}

std::string Application::PersistentDataPathOverride() {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.dataPathOverride;
}

std::string Application::Version() {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.version;
}

void Application::SetVersion(std::string_view version) {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    state.version = version;
}

bool Application::IsMobilePlatform() {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.mobile;
}

void Application::SetMobilePlatform(bool mobile) {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    state.mobile = mobile;
}

bool Application::IsDevelopmentBuild() {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.development;
}

void Application::SetDevelopmentBuild(bool development) {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    state.development = development;
}

std::string Application::SystemLanguage() {
    ApplicationState& state = State();
    {
        const std::lock_guard lock(state.mutex);
        if (!state.systemLanguage.empty()) {
            return state.systemLanguage;
        }
    }
    return LanguageFromEnvironment();
}

void Application::SetSystemLanguage(std::string_view code) {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    // Stored as given, without the checks of LanguageOfLocale; an empty code returns to the
    // environment.
    state.systemLanguage = code;
}

std::string Application::SystemLanguageOverride() {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.systemLanguage;
}

std::string Application::LanguageOfLocale(std::string_view locale) {
    // Cuts off territory, encoding and modifier: "pt_BR.UTF-8" gives "pt". A locale with none of
    // these is taken whole.
    const std::size_t end = std::min(locale.find_first_of("_.@"), locale.size());
    const std::string_view language = locale.substr(0, end);
    if (language.size() < 2 || language.size() > 3) {
        return "en";  // also "C" and "POSIX" (and "C.UTF-8")
    }
    std::string code;
    for (const char c : language) {
        if (!IsAsciiLetter(c)) {
            return "en";
        }
        // Lower case, so "DE" and "de" give the same code.
        code += ToLowerAscii(c);
    }
    return code == "posix" ? "en" : code;
}

void Application::Quit() {
    {
        ApplicationState& state = State();
        const std::lock_guard lock(state.mutex);
        // Set before the world is told and kept even when there is none, so QuitRequested answers
        // true either way. The setter's lock ends first, so code run by RequestQuit may call back
        // into Application.
        state.quitRequested = true;
    }
    if (World* world = World::CurrentOrNull()) {
        world->RequestQuit();
    }
}

bool Application::QuitRequested() {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.quitRequested;
}

void Application::PlayFullScreenMovie(std::string_view path) {
    // Returns at once, so a caller does not wait for playback.
    Debug::LogFormat("Movie {0} skipped: no video playback", path);
}

void Application::ResetForTests() {
    ApplicationState& state = State();
    const std::lock_guard lock(state.mutex);
    state.dataPathOverride.clear();
    state.version = kDefaultVersion;
    state.systemLanguage.clear();
    state.failedFolder.clear();
    // With the folder memory emptied, the next PersistentDataPath call cleans its folder again.
    state.cleanedFolders.clear();
    state.mobile = false;
    state.development = kDevelopmentBuild;
    state.quitRequested = false;
}

}  // namespace engine
