/*
 * Maps text keys to the strings of one language, read from a JSON file into a flat hash table.
 * Lookups go through Chosen(), which picks and loads a language when none is set yet;
 * SetLanguage() replaces table and language together through Install(). A new table is built
 * completely before it is installed, so a failed load leaves the old texts in use. All of it
 * shares one state object without a lock, so calls must stay on one thread.
 */
#include "engine/platform/Localization.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <system_error>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/serialization/AtomicFile.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kDefaultLanguage = "en";
constexpr std::string_view kTableSubfolder = "localization";
// Tables are text for people; a file this large is a mistake, not a table.
constexpr std::size_t kMaxTableBytes = 64u * 1024u * 1024u;
// Deeper nesting than this is a mistake in the file, and would cost stack.
constexpr int kMaxNesting = 32;
constexpr std::size_t kMaxCodeLength = 16;

// The is_transparent mark, together with std::equal_to<>, lets find() and contains() take a
// string_view without building a std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

using Table = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

// An empty language is the sign that nothing has been chosen; table, tableLoaded and warnedMissing
// belong to the language named here and change with it in Install().
struct LocalizationState {
    std::filesystem::path contentFolder = "content";
    std::string language;  // empty until the first use chooses one
    Table table;
    bool tableLoaded = false;
    std::set<std::string, std::less<>> warnedMissing;
    Event<> changed;
};

LocalizationState& State() {
    static LocalizationState state;
    return state;
}

// Codes become file names, so only plain names are accepted ("en", "pt-BR", "zh_Hant").
bool IsLanguageCode(std::string_view code) {
    if (code.empty() || code.size() > kMaxCodeLength) {
        return false;
    }
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// Does not check the code itself. Callers pass a code that IsLanguageCode() accepted or the
// default language, which keeps separators and dots out of the path.
std::filesystem::path TableFile(std::string_view code) {
    return State().contentFolder / kTableSubfolder / (std::string(code) + ".json");
}

// The code is checked before a path is built from it. With the error_code overload, a folder that
// is missing or cannot be searched counts as no table instead of throwing.
bool TableExists(std::string_view code) {
    std::error_code error;
    return IsLanguageCode(code) && std::filesystem::is_regular_file(TableFile(code), error);
}

// Walks the object depth first and joins names with "/". For {"UI": {"Quit": "Quit?"}} the first
// call meets the object "UI" at depth 0 and recurses with prefix "UI", where "Quit" becomes the
// key "UI/Quit". Bad values cost only their own key; the rest of the table is still used.
void Flatten(const Json& object, const std::string& prefix, const std::string& file, int depth,
             Table& out) {
    for (const auto& [name, value] : object.items()) {
        const std::string key = prefix.empty() ? name : prefix + "/" + name;
        if (value.is_string()) {
            // insert_or_assign reports false when the key was already there, as when a file holds
            // both a nested and a flat spelling. The parser's objects iterate in name order, so
            // "UI" comes before "UI/Quit" and the flat spelling wins wherever it stands in the
            // file.
            if (!out.insert_or_assign(key, value.get<std::string>()).second) {
                Debug::LogWarningFormat(
                    "Localization {0}: key \"{1}\" is given twice; the last wins", file, key);
            }
        } else if (value.is_object() && depth < kMaxNesting) {
            Flatten(value, key, file, depth + 1, out);
        } else {
            Debug::LogWarningFormat(
                "Localization {0}: key \"{1}\" is not a text (or nested too deep); skipped", file,
                key);
        }
    }
}

// Reads one table; false (and a warning naming the file) when it cannot be used.
bool LoadTable(const std::filesystem::path& path, Table& out) {
    const std::string file = path.string();
    const auto bytes = ReadFileBytes(path, kMaxTableBytes);
    if (!bytes.Ok()) {
        Debug::LogWarningFormat("Localization table {0} cannot be read: {1}", file,
                                bytes.Error().Message());
        return false;
    }
    const auto* begin = reinterpret_cast<const char*>(bytes.Value().data());
    Json document;
    try {
        document = Json::parse(begin, begin + bytes.Value().size());
    } catch (const Json::exception& e) {
        Debug::LogWarningFormat("Localization table {0} is not valid JSON: {1}", file, e.what());
        return false;
    }
    if (!document.is_object()) {
        Debug::LogWarningFormat("Localization table {0} is not a JSON object of texts", file);
        return false;
    }
    // Filled locally and moved out only at the end, so a failure above leaves the caller's table
    // as it was.
    Table table;
    Flatten(document, {}, file, 0, table);
    out = std::move(table);
    return true;
}

// The language the first use picks, without loading anything.
std::string DefaultLanguage() {
    const std::string system = Application::SystemLanguage();
    return TableExists(system) ? system : std::string(kDefaultLanguage);
}

// The single place where a language and its table change. Forgetting the warned keys lets a key
// that is also missing from the new table be reported again.
void Install(LocalizationState& state, std::string code, Table table, bool loaded = true) {
    state.language = std::move(code);
    state.table = std::move(table);
    state.tableLoaded = loaded;
    state.warnedMissing.clear();
}

// Gives the state with a language chosen, loading on the first call only. With system language
// "ru" it tries ru.json and then en.json; when the first choice is already "en", it is not tried
// twice.
LocalizationState& Chosen() {
    LocalizationState& state = State();
    if (!state.language.empty()) {
        return state;
    }
    const std::string first = DefaultLanguage();
    Table table;
    if (LoadTable(TableFile(first), table)) {
        Install(state, first, std::move(table));
    } else if (first != kDefaultLanguage && LoadTable(TableFile(kDefaultLanguage), table)) {
        Install(state, std::string(kDefaultLanguage), std::move(table));
    } else {
        // Storing "en" even without a table makes the language non-empty, so later lookups do not
        // try the disk again.
        Install(state, std::string(kDefaultLanguage), {}, false);
    }
    return state;
}

}  // namespace

void Localization::SetFolder(const std::filesystem::path& contentFolder) {
    State().contentFolder = contentFolder;
}

std::filesystem::path Localization::Folder() {
    return State().contentFolder;
}

std::filesystem::path Localization::TableFolder() {
    return State().contentFolder / kTableSubfolder;
}

std::string Localization::CurrentLanguage() {
    return Chosen().language;
}

// Each refusal names the language kept through Chosen(), which makes the first choice if there was
// none. With "ru" as the system language and a usable table for it, a first call with "de" and no
// de.json loads ru, returns false and raises no event.
bool Localization::SetLanguage(std::string_view code) {
    LocalizationState& state = State();
    if (!IsLanguageCode(code)) {
        Debug::LogWarningFormat("Localization: \"{0}\" is not a language code; staying in {1}",
                                code, Chosen().language);
        return false;
    }
    // Before the first choice the language that would have been chosen counts as the previous
    // one, so that choosing it explicitly does not raise the event.
    const std::string previous = state.language.empty() ? DefaultLanguage() : state.language;
    const std::filesystem::path file = TableFile(code);
    Table table;
    if (!TableExists(code)) {
        Debug::LogWarningFormat("Localization: no table for language {0} ({1}); staying in {2}",
                                code, file.string(), Chosen().language);
        return false;
    }
    if (!LoadTable(file, table)) {
        Debug::LogWarningFormat("Localization: staying in {0}", Chosen().language);
        return false;
    }
    Install(state, std::string(code), std::move(table));
    if (previous != code) {
        state.changed.Invoke();
    }
    return true;
}

// A missing folder gives an empty list, because the iterator then starts at its end. A failure
// while stepping ends the loop and keeps the codes found so far.
std::vector<std::string> Localization::AvailableLanguages() {
    std::vector<std::string> codes;
    std::error_code error;
    for (std::filesystem::directory_iterator it(TableFolder(), error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& path = it->path();
        // Separate from the loop's error, so an entry whose type cannot be read is skipped without
        // ending the listing.
        std::error_code typeError;
        // The stem must pass the same check as SetLanguage(): "pt-BR.json" gives "pt-BR", while
        // "en.old.json" has the stem "en.old" and is left out for its dot.
        if (path.extension() == ".json" && IsLanguageCode(path.stem().string()) &&
            it->is_regular_file(typeError)) {
            codes.push_back(path.stem().string());
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

bool Localization::TryGet(std::string_view key, std::string& out) {
    const LocalizationState& state = Chosen();
    const auto found = state.table.find(key);
    if (found == state.table.end()) {
        return false;
    }
    out = found->second;
    return true;
}

std::string Localization::Get(std::string_view key) {
    LocalizationState& state = Chosen();
    const auto found = state.table.find(key);
    if (found != state.table.end()) {
        return found->second;
    }
    // The insertion succeeds only on the first miss since the table was installed, so a text
    // looked up every frame does not flood the log.
    if (state.warnedMissing.insert(std::string(key)).second) {
        Debug::LogWarningFormat("Localization: no text for key \"{0}\" in {1}", key,
                                TableFile(state.language).string());
    }
    return std::string(key);
}

bool Localization::HasKey(std::string_view key) {
    return Chosen().table.contains(key);
}

bool Localization::HasTable() {
    return Chosen().tableLoaded;
}

// Uses State() rather than Chosen(), so subscribing neither picks a language nor reads a file.
Event<>& Localization::OnLanguageChanged() {
    return State().changed;
}

void Localization::ResetForTests() {
    LocalizationState& state = State();
    state.contentFolder = "content";
    // An empty language makes the next lookup choose again, from the folder and system language in
    // force then.
    state.language.clear();
    state.table.clear();
    state.tableLoaded = false;
    state.warnedMissing.clear();
    state.changed.Clear();
}

}  // namespace engine
