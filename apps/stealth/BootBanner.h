#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace stealth {

// The boot scene's first component: says, once it starts, that the path from
// a scene file to a running component works, and counts the frames it saw.
class BootBanner final : public engine::Behaviour {
public:
    std::string message = "Boot scene running";
    int framesSeen = 0;

protected:
    void Start() override;
    void Update() override { ++framesSeen; }
};

}  // namespace stealth
