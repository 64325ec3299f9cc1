#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graph/Variable.h"

namespace engine {

class GameObject;

enum class VariableWrite : std::uint8_t {
    Written,    // an existing variable took the value
    Added,      // no variable had the name: one of the value's type was added
    WrongType,  // the variable's type does not take the value
    ReadOnly,   // the variable is bound to a member without a setter
};

// Typed variables by name, in the order they were added. Variables are
// shared with the task parameters bound to them, so a parameter never
// outlives what it reads.
class Blackboard {
public:
    Blackboard() = default;
    Blackboard(const Blackboard&) = delete;
    Blackboard& operator=(const Blackboard&) = delete;

    [[nodiscard]] std::size_t Count() const { return variables_.size(); }
    [[nodiscard]] Variable& At(std::size_t index) const { return *variables_.at(index); }
    // The variable of that name, or null.
    [[nodiscard]] Variable* Find(std::string_view name) const;
    [[nodiscard]] std::shared_ptr<Variable> FindShared(std::string_view name) const;

    // Adds a variable; null, and nothing added, when the name is taken.
    Variable* Add(std::unique_ptr<Variable> variable);
    template <class T>
    VariableOf<T>* AddVariable(std::string name, T value = T{}) {
        return static_cast<VariableOf<T>*>(
            Add(std::make_unique<VariableOf<T>>(std::move(name), std::move(value))));
    }

    // The value of a variable as a T; nullopt when there is no such variable
    // or its type does not convert to T.
    template <class T>
    [[nodiscard]] std::optional<T> GetValue(std::string_view name) const {
        const Variable* v = Find(name);
        T out{};
        if (v == nullptr || !v->ReadAs(ValueTypeOf<T>(), &out)) {
            return std::nullopt;
        }
        return out;
    }
    // Writes a variable by name, adding one of type T when there is none.
    template <class T>
    VariableWrite SetValue(std::string_view name, const T& value) {
        Variable* v = Find(name);
        if (v == nullptr) {
            AddVariable<T>(std::string(name), value);
            return VariableWrite::Added;
        }
        if (v->WriteFrom(ValueTypeOf<T>(), &value)) {
            return VariableWrite::Written;
        }
        return v->IsReadOnly() ? VariableWrite::ReadOnly : VariableWrite::WrongType;
    }

    // Binds every variable that has a binding path to that member of a
    // component on `owner`. Each failure is an error naming the owner, the
    // variable and the member; such a variable keeps its own value. Returns
    // the number of variables bound.
    int BindProperties(GameObject& owner);

private:
    std::vector<std::shared_ptr<Variable>> variables_;
};

}  // namespace engine
