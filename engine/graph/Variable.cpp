/*
 * Handles the part of a variable that does not depend on its value type: the path to a component
 * member, the binding made from it and the warning for refused writes. SetBindingPath only stores
 * names; BindProperty must follow before reads and writes reach the member through access_.
 */
#include "engine/graph/Variable.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

const bool kRegistered = [] {
    RegisterEnum<CompareOperation>("CompareOperation", {{"Equal", 0},
                                                        {"NotEqual", 1},
                                                        {"Less", 2},
                                                        {"LessOrEqual", 3},
                                                        {"Greater", 4},
                                                        {"GreaterOrEqual", 5}});
    return true;
}();

}  // namespace

void Variable::SetBindingPath(std::string componentType, std::string member) {
    bindComponent_ = std::move(componentType);
    bindMember_ = std::move(member);
    // The old binding belongs to the old path, so the variable falls back to its own value until
    // BindProperty runs again.
    access_.Clear();
}

PropertyBindResult Variable::BindProperty(GameObject& owner) {
    const PropertyBindResult result = access_.Bind(owner, bindComponent_, bindMember_);
    if (result != PropertyBindResult::Bound) {
        return result;
    }
    const ValueType& member = *access_.Type();
    // Reading the member is the minimum a binding needs; without it the fresh binding is dropped
    // again.
    if (!CanConvert(member, Type())) {
        access_.Clear();
        return PropertyBindResult::WrongType;
    }
    if (!CanConvert(Type(), member)) {
        access_.ForbidWrite();
    }
    // A new binding may warn once more, even if the previous one already did.
    warnedReadOnly_ = false;
    return PropertyBindResult::Bound;
}

void Variable::WarnReadOnly() const {
    if (warnedReadOnly_) {
        return;
    }
    warnedReadOnly_ = true;
    Debug::LogWarningFormat(
        "Variable '{0}' is bound to the read-only member '{1}.{2}'; writes to it are ignored",
        name_, bindComponent_, bindMember_);
}

}  // namespace engine
