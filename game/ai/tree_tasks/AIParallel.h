#pragma once

#include <string>
#include <vector>

#include "engine/graph/BehaviourTree.h"

namespace Ostrel::AI::Tasks {

// Runs every child afresh on every tick: each outgoing connection, in
// order, is reset with everything below it and then executed. Success when
// any child succeeded in this tick, otherwise Running; it never fails. The
// goal-setting tasks keep an equal running goal, so re-entering them each
// tick does not restart the guard's goal.
class AIParallel final : public engine::BTComposite {
public:
    [[nodiscard]] std::string DisplayName() const override {
        return "<color=#ff64cb>AIParallel</color>";
    }

protected:
    engine::Status OnExecute(engine::Component* agent, engine::Blackboard& blackboard) override;
    void OnReset() override { finished_.clear(); }

private:
    // The connections that ended in the current tick; not otherwise read.
    std::vector<const engine::Connection*> finished_;
};

}  // namespace Ostrel::AI::Tasks
