#pragma once

// What the blood tests share: the character world with the level's
// BloodTrackManager, whose templates are small objects named after their
// role and index ("Pool", "L0".."L4", "R0".."R4", "SpotA"), so that a test
// reads from the names of the objects made which template was used.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "game/ai/blood/BloodTrackManager.h"
#include "game/framework/config/GameSettings.h"
#include "tests/game/characters/character/MovementTestSupport.h"

namespace blood_test {

// A template of one object named `name`, with `components` (engine JSON).
inline std::shared_ptr<engine::Template> Named(
    const std::string& name, nlohmann::json components = nlohmann::json::array()) {
    return std::make_shared<engine::Template>(
        nlohmann::json{{"name", name}, {"components", std::move(components)}});
}

inline std::vector<std::shared_ptr<engine::Template>> Prints(const std::string& prefix, int count) {
    std::vector<std::shared_ptr<engine::Template>> prints;
    for (int i = 0; i < count; ++i) {
        prints.push_back(Named(prefix + std::to_string(i)));
    }
    return prints;
}

class BloodFixture : public character_test::MovementFixture {
protected:
    BloodFixture() {
        GameSettings::ResetForTests();
        manager = &Make("Blood").AddComponent<BloodTrackManager>();
        manager->bloodFloor = Named("Pool", nlohmann::json::array({{{"type", "BloodFloor"}}}));
        manager->leftBloodStep = Prints("L", 5);
        manager->rightBloodStep = Prints("R", 5);
    }
    ~BloodFixture() override { GameSettings::ResetForTests(); }

    // Names of the active root objects whose name starts with `prefix`, in
    // creation order.
    [[nodiscard]] std::vector<std::string> Made(const std::string& prefix) const {
        std::vector<std::string> names;
        for (engine::GameObject* object : level->GetRootGameObjects()) {
            if (object->ActiveSelf() && object->Name().rfind(prefix, 0) == 0) {
                names.push_back(object->Name());
            }
        }
        return names;
    }
    [[nodiscard]] engine::GameObject* First(const std::string& prefix) const {
        for (engine::GameObject* object : level->GetRootGameObjects()) {
            if (object->Name().rfind(prefix, 0) == 0) {
                return object;
            }
        }
        return nullptr;
    }

    BloodTrackManager* manager = nullptr;
};

}  // namespace blood_test
