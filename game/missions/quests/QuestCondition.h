#pragma once

// The base of the tests that end a mission task. A task asks its complete,
// cancel and fail conditions, in that order, once per frame while it is
// current; a later condition is asked only when the earlier ones did not
// hold. The base never holds: a task whose condition is a plain
// QuestCondition never ends by it. Conditions are owned by their task and
// live as long as the mission graph; main thread only.
class QuestCondition {
public:
    virtual ~QuestCondition() = default;
    // Whether the fact tested holds now. A condition whose subject does not
    // exist (no such object, no player yet) answers false.
    [[nodiscard]] virtual bool Check() { return false; }
};
