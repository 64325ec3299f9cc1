#pragma once

#include "engine/core/Ref.h"
#include "game/framework/save/ISaved.h"
#include "game/world/rooms/TriggerVolume.h"
#include "game/world/visibility/MeshFader.h"

// A trigger volume whose target fades out while the watched object is inside
// and back in when it leaves.
class FadeTrigger final : public Ostrel::TriggerVolume, public Ostrel::GameSave::ISaved {
public:
    engine::Ref<Ostrel::MeshFader> Target;
    // Saved in checkpoints; nothing reads or sets it.
    bool _Expired = false;

    void OnLoad() override {}

protected:
    void OnTriggerEntered() override;
    void OnTriggerLeft() override;
};
