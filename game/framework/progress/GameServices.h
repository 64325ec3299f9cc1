#pragma once

// The platform's game services (player sign-in, achievements), gameplay video
// recording and the storage permission. The game runs without an online
// service: the local implementation signs in offline, keeps unlocked
// achievements in "achievements.json" in the persistent data folder, and
// reports recording as not supported.

#include <functional>
#include <memory>
#include <set>
#include <string>

struct LocalUser {
    std::string userName;
    std::string id;
};

class IGameServices {
public:
    virtual ~IGameServices() = default;
    // Signs the local user in; `done` gets success and the user.
    virtual void Authenticate(const std::function<void(bool, const LocalUser&)>& done) = 0;
    // Records an unlocked achievement; false when it cannot be kept.
    virtual bool UnlockAchievement(const std::string& name) = 0;
    [[nodiscard]] virtual bool RecordingSupported() const = 0;
    // Asks for permission to write external storage; `done` gets the answer.
    virtual void RequestStoragePermission(const std::function<void(bool)>& done) = 0;
};

class LocalGameServices final : public IGameServices {
public:
    void Authenticate(const std::function<void(bool, const LocalUser&)>& done) override;
    bool UnlockAchievement(const std::string& name) override;
    [[nodiscard]] bool RecordingSupported() const override { return false; }
    void RequestStoragePermission(const std::function<void(bool)>& done) override;

    // The achievements file's path, and what it holds (empty when missing or
    // unusable; an unusable file is a warning naming it and the reason). An
    // unlock over an unusable file keeps that file aside as
    // "achievements.json.corrupt" before writing the new one.
    [[nodiscard]] static std::string AchievementsPath();
    [[nodiscard]] static std::set<std::string> UnlockedAchievements();

private:
    // Adds the file's names to `names`; returns why the file cannot be used,
    // or "" (also for a missing file).
    [[nodiscard]] static std::string ReadAchievements(std::set<std::string>& names);
};

class GameServices {
public:
    GameServices() = delete;
    // The services in use; the local ones unless replaced.
    [[nodiscard]] static IGameServices& Get();
    static void Set(std::unique_ptr<IGameServices> services);
};
