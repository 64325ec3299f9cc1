/*
 * Implements the tasks that assign and compare blackboard variables. OnBind looks the variable up
 * by name, keeps it in target_ and gives the value parameter its type; OnInit turns a missing
 * target into a problem text, and only then may OnExecute or OnCheck use target_, which they do
 * without a null test. The value is read through its Source variable at each run, so the tasks see
 * its current content.
 */
#include "engine/graph/VariableTasks.h"

#include "engine/core/Format.h"
#include "engine/graph/Blackboard.h"
#include "engine/graph/GraphKinds.h"

namespace engine {

namespace {

// Runs during static initialization, making both kinds known by name along with the members that a
// graph can fill in.
const bool kRegistered = [] {
    RegisterKind<SetVariable>("SetVariable")
        .Base<ActionTask>()
        .Field("Variable", &SetVariable::variable)
        .Parameter("Value", &SetVariable::value);
    RegisterKind<CompareVariable>("CompareVariable")
        .Base<ConditionTask>()
        .Field("Variable", &CompareVariable::variable)
        .Field("Operation", &CompareVariable::operation)
        .Parameter("Value", &CompareVariable::value);
    return true;
}();

// Finds the task's variable and types its value parameter after it.
std::optional<std::string> BindTarget(const Blackboard& blackboard, const std::string& name,
                                      AnyParameter& value, std::shared_ptr<Variable>& target) {
    // Assigned even when the lookup fails, so binding again to a blackboard without the name drops
    // the earlier variable.
    target = blackboard.FindShared(name);
    if (!target) {
        return Format("the graph has no variable '{0}'", name);
    }
    value.SetType(*target);
    return std::nullopt;
}

std::string_view Symbol(CompareOperation op) {
    switch (op) {
        case CompareOperation::Equal:
            return "==";
        case CompareOperation::NotEqual:
            return "!=";
        case CompareOperation::Less:
            return "<";
        case CompareOperation::LessOrEqual:
            return "<=";
        case CompareOperation::Greater:
            return ">";
        case CompareOperation::GreaterOrEqual:
            return ">=";
    }
    // Reached only when `op` holds a number outside the enumerators.
    return "?";
}

// A fixed value shows as the plain word "value", not as its content; a bound one shows the name of
// its variable.
std::string SourceText(const AnyParameter& value) {
    return value.IsBound() ? value.VariableName() : std::string("value");
}

}  // namespace

std::string SetVariable::Info() const {
    return Format("{0} = {1}", variable, SourceText(value));
}

std::optional<std::string> SetVariable::OnBind(const Blackboard& blackboard) {
    return BindTarget(blackboard, variable, value, target_);
}

std::optional<std::string> SetVariable::OnInit() {
    // A failed OnBind leaves target_ null; reporting it here keeps OnExecute from dereferencing
    // it.
    if (!target_) {
        return Format("the graph has no variable '{0}'", variable);
    }
    return std::nullopt;
}

void SetVariable::OnExecute() {
    const Variable* source = value.Source();
    // The action ends within this same call. It fails when there is no source, when the value does
    // not convert or when the target refuses the write.
    EndAction(source != nullptr && target_->CopyFrom(*source));
}

std::string CompareVariable::Info() const {
    return Format("{0} {1} {2}", variable, Symbol(operation), SourceText(value));
}

std::optional<std::string> CompareVariable::OnBind(const Blackboard& blackboard) {
    if (auto problem = BindTarget(blackboard, variable, value, target_)) {
        return problem;
    }
    const bool ordering =
        operation != CompareOperation::Equal && operation != CompareOperation::NotEqual;
    if (ordering && !target_->SupportsOrdering()) {
        // The type name is copied while target_ still holds the variable, because the message is
        // built after the reset.
        const std::string type = target_->Type().name;
        target_.reset();  // the task cannot work: it reports Error
        return Format("variable '{0}' ({1}) has no order to compare by", variable, type);
    }
    return std::nullopt;
}

std::optional<std::string> CompareVariable::OnInit() {
    if (!target_) {
        return Format("variable '{0}' is missing or cannot be compared so", variable);
    }
    return std::nullopt;
}

bool CompareVariable::OnCheck() {
    const Variable* other = value.Source();
    // The variable is the left operand: with 5 in it, Less and a value of 7, the check is 5 < 7
    // and holds. A missing or unconvertible value gives false for NotEqual too.
    return other != nullptr && target_->Compare(operation, *other);
}

}  // namespace engine
