/*
 * Looks up, adds and binds named variables held in a vector, whose order is the order of adding.
 * Add refuses a name already present, so the linear searches have at most one match unless a
 * variable is renamed later.
 */
#include "engine/graph/Blackboard.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

Variable* Blackboard::Find(std::string_view name) const {
    for (const auto& v : variables_) {
        if (v->Name() == name) {
            return v.get();
        }
    }
    return nullptr;
}

std::shared_ptr<Variable> Blackboard::FindShared(std::string_view name) const {
    for (const auto& v : variables_) {
        if (v->Name() == name) {
            return v;
        }
    }
    return nullptr;
}

Variable* Blackboard::Add(std::unique_ptr<Variable> variable) {
    // Checked before the move, so a refused variable is destroyed with the parameter and the list
    // stays as it was.
    if (!variable || Find(variable->Name()) != nullptr) {
        return nullptr;
    }
    // Converted to shared ownership so that FindShared can hand out a co-owner.
    variables_.push_back(std::shared_ptr<Variable>(std::move(variable)));
    return variables_.back().get();
}

int Blackboard::BindProperties(GameObject& owner) {
    int bound = 0;
    for (const auto& v : variables_) {
        if (!v->HasBindingPath()) {
            continue;
        }
        const PropertyBindResult result = v->BindProperty(owner);
        const char* why = nullptr;
        switch (result) {
            case PropertyBindResult::Bound:
                ++bound;
                // Continues the outer loop, skipping the error report; the failure cases break out
                // of the switch to reach it.
                continue;
            case PropertyBindResult::NoComponent:
                why = "the object has no such component";
                break;
            case PropertyBindResult::NoMember:
                why = "the component has no such property or field";
                break;
            case PropertyBindResult::WrongType:
                why = "the member's type does not convert to the variable's";
                break;
        }
        Debug::LogErrorFormat(
            "'{0}': variable '{1}' ({2}) cannot bind to '{3}.{4}': {5}; it keeps its own value",
            owner.Name(), v->Name(), v->Type().name, v->BindingComponent(), v->BindingMember(),
            why);
    }
    return bound;
}

}  // namespace engine
