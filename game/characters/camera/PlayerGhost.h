#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

// Every living ghost: Instances(), in creation order (LiveInstance).
//
// A translucent frozen copy of the player's character, left where the enemy
// last placed the player, fading out linearly over LifeTime seconds of
// scaled time (it stands still at time scale 0), then destroyed. A component
// of the ghost template (an object with a mesh filter and a mesh renderer);
// PlayerGhostManager makes the copies.
//
// The ghost owns its mesh (the baked pose, through its mesh filter) and its
// renderer's own material copy; both go with the ghost's object. A template
// without a mesh filter or renderer is a warning naming the object: the
// ghost then shows nothing but still fades and goes. Main thread only.
class PlayerGhost final : public engine::Behaviour, public engine::LiveInstance<PlayerGhost> {
public:
    float LifeTime = 3.0f;  // seconds, authored; a value of 0 or less is taken as 1
    float Timer = 0.0f;     // seconds left
    engine::Ref<engine::MeshFilter> _MeshFilter;
    std::shared_ptr<engine::Material> Meterial;

    // Gives the ghost its mesh (shared ownership: the ghost keeps it alive).
    void Show(std::shared_ptr<engine::Mesh> mesh);
    // The ghost fades out over the next second.
    void Hide();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;
};
