/*
 * Answers sign-in and the storage request at once with success, and keeps achievements as a JSON
 * object whose array "unlocked" lists their names. The file is the only record, since no set stays
 * in memory: the query and the unlock both read it afresh through ReadAchievements, and an unlock
 * of a new name writes the whole list back. GameServices hands out and replaces the one static
 * pointer to the services in use.
 */
#include "game/framework/progress/GameServices.h"

#include <span>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/DataFile.h"

namespace {

constexpr std::size_t kMaxAchievementsBytes = 1u << 20;

// Made on the first call, so code that runs during static initialisation also finds the services
// ready.
std::unique_ptr<IGameServices>& InUse() {
    static std::unique_ptr<IGameServices> services = std::make_unique<LocalGameServices>();
    return services;
}

}  // namespace

void LocalGameServices::Authenticate(const std::function<void(bool, const LocalUser&)>& done) {
    engine::Debug::Log("Game services: signed in offline as the local player");
    done(true, LocalUser{"Player", "local"});
}

std::string LocalGameServices::AchievementsPath() {
    return engine::Application::PersistentDataPath() + "/achievements.json";
}

std::set<std::string> LocalGameServices::UnlockedAchievements() {
    std::set<std::string> names;
    if (const std::string problem = ReadAchievements(names); !problem.empty()) {
        engine::Debug::LogWarningFormat("{0}: the achievements cannot be read: {1}; starting empty",
                                        AchievementsPath(), problem);
    }
    return names;
}

std::string LocalGameServices::ReadAchievements(std::set<std::string>& names) {
    const engine::DataFileRead read =
        engine::ReadDataFile(AchievementsPath(), kMaxAchievementsBytes);
    if (read.Missing()) {
        return {};
    }
    if (!read.Ok()) {
        return read.Reason();
    }
    const auto* begin = reinterpret_cast<const char*>(read.bytes.data());
    // With exceptions turned off, broken JSON comes back as a discarded value, which fails the
    // is_object test below.
    nlohmann::json doc = nlohmann::json::parse(begin, begin + read.bytes.size(), nullptr, false);
    // On an object without the key, operator[] adds a null, which is no array, so a missing list
    // counts as damaged too.
    if (!doc.is_object() || !doc["unlocked"].is_array()) {
        return "damaged (not an achievements file)";
    }
    for (const auto& entry : doc["unlocked"]) {
        if (entry.is_string()) {
            names.insert(entry.get<std::string>());
        }
    }
    return {};
}

bool LocalGameServices::UnlockAchievement(const std::string& name) {
    std::set<std::string> names;
    const std::string path = AchievementsPath();
    if (const std::string problem = ReadAchievements(names); !problem.empty()) {
        // The new file would hold this achievement only: the old one is kept.
        engine::Debug::LogWarningFormat("{0}: the achievements cannot be read: {1}; {2}", path,
                                        problem, engine::KeepDataFileAsideForWarning(path));
    }
    // A name already in the file needs no write and still counts as kept.
    if (!names.insert(name).second) {
        return true;
    }
    nlohmann::json doc = {{"unlocked", names}};
    const std::string text = doc.dump(2);
    auto status = engine::WriteFileAtomically(path, std::as_bytes(std::span(text)));
    if (!status) {
        engine::Debug::LogWarningFormat("Achievement {0} could not be recorded: {1}", name,
                                        status.Error().Message());
        return false;
    }
    return true;
}

void LocalGameServices::RequestStoragePermission(const std::function<void(bool)>& done) {
    // The persistent data folder is the game's own: nothing to ask for here.
    done(true);
}

IGameServices& GameServices::Get() {
    return *InUse();
}

void GameServices::Set(std::unique_ptr<IGameServices> services) {
    // Null brings the local services back, so Get can dereference without a check. The replaced
    // object is destroyed here, which ends the references Get gave out before.
    InUse() = services ? std::move(services) : std::make_unique<LocalGameServices>();
}
