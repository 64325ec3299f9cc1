/*
 * Binds task parameters to blackboard variables in two steps. ReadAuthored keeps the authored name
 * or fixed value; Resolve, once the blackboard exists, completes a delayed fixed value and looks
 * the variable up through BindTo. AnyParameter delays its fixed value because its type comes from
 * SetType, which must run before Resolve.
 */
#include "engine/graph/TaskParameter.h"

#include "engine/core/Format.h"
#include "engine/graph/Blackboard.h"

namespace engine {

ParameterBindResult ParameterBase::BindTo(const Blackboard& blackboard, std::string_view name) {
    std::shared_ptr<Variable> v = blackboard.FindShared(name);
    if (!v) {
        return ParameterBindResult::NoSuchVariable;
    }
    // An untyped parameter has no type to check against and accepts a variable of any type.
    if (const ValueType* type = Type(); type != nullptr && !CanConvert(v->Type(), *type)) {
        return ParameterBindResult::WrongType;
    }
    variable_ = std::move(v);
    name_ = std::string(name);
    return ParameterBindResult::Bound;
}

void ParameterBase::Unbind() {
    variable_.reset();
    name_.clear();
}

void ParameterBase::ReadAuthored(const nlohmann::json& value, JsonReadContext& ctx,
                                 std::string_view name) {
    // Only an object with "bind" as its sole key is a binding: {"bind": "Speed", "x": 1} is read
    // as a fixed value.
    if (value.is_object() && value.size() == 1 && value.contains("bind")) {
        const nlohmann::json& bind = value["bind"];
        if (bind.is_string() && !bind.get<std::string>().empty()) {
            name_ = bind.get<std::string>();
        } else {
            ctx.Warn(
                Format("parameter '{0}': \"bind\" must name a variable; it stays fixed", name));
        }
        return;
    }
    ReadFixed(value, ctx, name);
}

std::optional<std::string> ParameterBase::Resolve(const Blackboard& blackboard,
                                                  JsonReadContext& ctx, std::string_view name) {
    // Done before binding, so that the fixed value is ready if the binding fails.
    ResolveFixed(ctx);
    if (name_.empty()) {
        return std::nullopt;
    }
    // Copied because name_ is cleared before the messages below are formatted.
    const std::string wanted = name_;
    switch (BindTo(blackboard, wanted)) {
        case ParameterBindResult::Bound:
            return std::nullopt;
        case ParameterBindResult::NoSuchVariable:
            name_.clear();
            return Format(
                "parameter '{0}' is bound to '{1}', which the graph does not have; it "
                "keeps its fixed value",
                name, wanted);
        case ParameterBindResult::WrongType: {
            const Variable* v = blackboard.Find(wanted);
            name_.clear();
            // Type() is not null here, since BindTo answers WrongType only for a typed parameter.
            return Format(
                "parameter '{0}' ({1}) cannot read variable '{2}' ({3}); it keeps its "
                "fixed value",
                name, Type()->name, wanted, v->Type().name);
        }
    }
    return std::nullopt;
}

void AnyParameter::SetType(const Variable& prototype) {
    fixed_ = prototype.MakeEmpty(authoredName_);
}

const ValueType* AnyParameter::Type() const {
    return fixed_ ? &fixed_->Type() : nullptr;
}

void AnyParameter::ReadFixed(const nlohmann::json& value, JsonReadContext& /*ctx*/,
                             std::string_view name) {
    authored_ = value;
    authoredName_ = std::string(name);
    hasAuthored_ = true;
    if (fixed_) {
        fixed_ = fixed_->MakeEmpty(authoredName_);
    }
}

void AnyParameter::ResolveFixed(JsonReadContext& ctx) {
    // hasAuthored_ tells an authored null from no authored value, since a default-constructed json
    // is null too.
    if (fixed_ && hasAuthored_) {
        fixed_->ReadJson(authored_, ctx);
    }
}

}  // namespace engine
