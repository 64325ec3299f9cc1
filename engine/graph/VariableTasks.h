#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/graph/ActionTask.h"
#include "engine/graph/ConditionTask.h"
#include "engine/graph/TaskParameter.h"
#include "engine/graph/Variable.h"

namespace engine {

// The standard variable tasks. "Variable" names a variable of the graph's
// blackboard; "Value" is a value of that variable's type, fixed in the file
// or bound to another variable. A task whose variable does not exist is
// reported when the graph is loaded and answers Error when it runs.

// Sets the variable to the value and succeeds; fails when the variable
// refuses the value (bound to a read-only member).
class SetVariable : public ActionTask {
public:
    std::string variable;
    AnyParameter value;

    [[nodiscard]] std::string Info() const override;
    [[nodiscard]] std::optional<std::string> OnBind(const Blackboard& blackboard) override;

protected:
    std::optional<std::string> OnInit() override;
    void OnExecute() override;

private:
    std::shared_ptr<Variable> target_;
};

// Holds when `variable operation value` (CompareOperation; the orderings
// need a number or an enum).
class CompareVariable : public ConditionTask {
public:
    std::string variable;
    CompareOperation operation = CompareOperation::Equal;
    AnyParameter value;

    [[nodiscard]] std::string Info() const override;
    [[nodiscard]] std::optional<std::string> OnBind(const Blackboard& blackboard) override;

protected:
    std::optional<std::string> OnInit() override;
    bool OnCheck() override;

private:
    std::shared_ptr<Variable> target_;
};

}  // namespace engine
