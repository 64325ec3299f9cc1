#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/assets/ValueType.h"
#include "engine/graph/Variable.h"

namespace engine {

class Blackboard;

enum class ParameterBindResult : std::uint8_t {
    Bound,
    NoSuchVariable,
    WrongType,  // the variable's type does not convert to the parameter's
};

// A task parameter: a value of the task that is either fixed (set in the
// file or in code) or bound to a blackboard variable, in which case reading
// gives the variable's value and writing stores into the variable. In a file
// a bound parameter is written {"bind": "VariableName"}; anything else is
// its fixed value. Tasks register their parameters with the kind
// (KindBuilder::Parameter) so that files can set them.
class ParameterBase {
public:
    ParameterBase() = default;
    virtual ~ParameterBase() = default;
    ParameterBase(const ParameterBase&) = delete;
    ParameterBase& operator=(const ParameterBase&) = delete;

    // The variable named in the file or by BindTo; empty when fixed.
    [[nodiscard]] const std::string& VariableName() const { return name_; }
    // Following a variable now.
    [[nodiscard]] bool IsBound() const { return variable_ != nullptr; }
    [[nodiscard]] const Variable* BoundVariable() const { return variable_.get(); }

    // Follows the variable of that name from now on; on failure the
    // parameter is left as it was.
    [[nodiscard]] ParameterBindResult BindTo(const Blackboard& blackboard, std::string_view name);
    // Stops following the variable; the fixed value counts again.
    void Unbind();

    // The parameter's value type; null for an untyped AnyParameter.
    [[nodiscard]] virtual const ValueType* Type() const = 0;

    // ---- used by the graph builder ----
    // Takes the authored value: a binding or a fixed value.
    void ReadAuthored(const nlohmann::json& value, JsonReadContext& ctx, std::string_view name);
    // Binds the authored variable name, once the graph's blackboard exists;
    // the text of a problem (the parameter then stays fixed), or nullopt.
    [[nodiscard]] std::optional<std::string> Resolve(const Blackboard& blackboard,
                                                     JsonReadContext& ctx, std::string_view name);

protected:
    virtual void ReadFixed(const nlohmann::json& value, JsonReadContext& ctx,
                           std::string_view name) = 0;
    virtual void ResolveFixed(JsonReadContext& /*ctx*/) {}

    std::shared_ptr<Variable> variable_;

private:
    std::string name_;
};

// A parameter of type T. Reads and writes of a bound parameter convert
// between T and the variable's type (ValueConversion.h); binding checks that
// they can.
template <class T>
class TaskParameter final : public ParameterBase {
public:
    TaskParameter() = default;
    // Implicit, so that a task can write `TaskParameter<float> speed = 0.7f;`.
    TaskParameter(T fixed) : fixed_(std::move(fixed)) {}

    // The variable's value when bound (the fixed value if it cannot be
    // read), else the fixed value.
    [[nodiscard]] T Value() const {
        if (variable_) {
            T out = fixed_;
            if (variable_->ReadAs(ValueTypeOf<T>(), &out)) {
                return out;
            }
        }
        return fixed_;
    }
    // Stores into the variable when bound, else into the fixed value.
    void SetValue(const T& value) {
        if (variable_) {
            (void)variable_->WriteFrom(ValueTypeOf<T>(), &value);
        } else {
            fixed_ = value;
        }
    }
    // Stops following the variable and holds `value` from now on.
    void SetFixed(T value) {
        Unbind();
        fixed_ = std::move(value);
    }

    [[nodiscard]] const ValueType* Type() const override { return &ValueTypeOf<T>(); }

protected:
    void ReadFixed(const nlohmann::json& value, JsonReadContext& ctx,
                   std::string_view name) override {
        ReadValue(ValueTypeOf<T>(), &fixed_, value, ctx, name);
    }

private:
    T fixed_{};
};

// A parameter whose type is known only once the graph is built: the task
// gives it the type of a variable (SetType) before the builder resolves it.
// Its fixed value is kept as an unnamed variable of that type.
class AnyParameter final : public ParameterBase {
public:
    // Takes the type of `prototype`; the fixed value becomes its default.
    void SetType(const Variable& prototype);
    [[nodiscard]] const ValueType* Type() const override;
    // The bound variable, or the fixed value; null while untyped and unbound.
    [[nodiscard]] const Variable* Source() const {
        return variable_ ? variable_.get() : fixed_.get();
    }

protected:
    void ReadFixed(const nlohmann::json& value, JsonReadContext& ctx,
                   std::string_view name) override;
    void ResolveFixed(JsonReadContext& ctx) override;

private:
    nlohmann::json authored_;
    std::string authoredName_;
    std::unique_ptr<Variable> fixed_;
    bool hasAuthored_ = false;
};

}  // namespace engine
