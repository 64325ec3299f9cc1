#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/missions/levels/LevelDescriptor.h"

// The persistent campaign owner: the level catalogue, and the host of the
// scene-change routine, which must outlive the scenes it unloads. Made from
// the template "Prefabs/LevelManager" on first use and kept for the whole
// run; a later copy destroys its own object at once.
class LevelsManager final : public engine::Behaviour {
public:
    static constexpr const char* PrefabPath = "Prefabs/LevelManager";

    // The catalogue, in campaign order; the last level leads to the
    // campaign's finish.
    std::vector<LevelDescriptor> Levels;

    // The campaign owner, made from its template when there is none; null
    // (with a warning) when the template is missing or carries none.
    [[nodiscard]] static LevelsManager* Instance();

    // The catalogue entry of that level; null when there is none.
    [[nodiscard]] const LevelDescriptor* GetDescriptor(int index) const;
    // The catalogue has the level and it is the campaign's last.
    [[nodiscard]] bool IsLastLevel(int index) const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;

private:
    static inline engine::Ref<LevelsManager> instance_;
};
