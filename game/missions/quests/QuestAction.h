#pragma once

// The base of the changes an action state of the mission graph makes to the
// running level: each action of the state's list is executed once, in list
// order, when the state is first stepped. The base changes nothing. Actions
// are owned by their state and live as long as the mission graph; main
// thread only.
class QuestAction {
public:
    virtual ~QuestAction() = default;
    virtual void Execute() {}
};
