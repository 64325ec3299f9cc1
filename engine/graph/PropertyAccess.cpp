/*
 * Reads and writes a reflected member of a component found by name. Bind resolves the names once,
 * to a property with its owner or to a field address; Read and Write then use these for as long as
 * the component lives, converting between the caller's type and the member's.
 */
#include "engine/graph/PropertyAccess.h"

#include "engine/core/GameObject.h"
#include "engine/graph/ValueConversion.h"

namespace engine {

PropertyBindResult PropertyAccess::Bind(GameObject& owner, std::string_view componentType,
                                        std::string_view member) {
    // Cleared first, so that a failed bind leaves the access unbound rather than on its former
    // member.
    Clear();
    Component* found = nullptr;
    const TypeDescription* description = nullptr;
    // The first matching component decides: if it lacks the member the answer is NoMember, even
    // when a later match has it.
    for (const auto& c : owner.Components()) {
        if (c->IsDestroying()) {
            continue;
        }
        const TypeDescription* d = TypeRegistry::FindFor(*c);
        if (d != nullptr && d->IsA(componentType)) {
            found = c.get();
            description = d;
            break;
        }
    }
    if (found == nullptr) {
        return PropertyBindResult::NoComponent;
    }
    // A dynamic_cast to void* gives the start of the complete object, which can differ from the
    // address of its Component base.
    void* self = dynamic_cast<void*>(found);
    if (const auto p = description->LocateProperty(member, self); p.property != nullptr) {
        type_ = p.property->type;
        property_ = p.property;
        owner_ = p.owner;
        writable_ = !p.property->IsReadOnly();
    } else if (const auto f = description->LocateField(member, self); f.field != nullptr) {
        type_ = f.field->type;
        field_ = f.address;
        writable_ = true;
    } else {
        return PropertyBindResult::NoMember;
    }
    target_ = Ref<Component>(found);
    return PropertyBindResult::Bound;
}

void PropertyAccess::Clear() {
    *this = PropertyAccess{};
}

bool PropertyAccess::Read(const ValueType& type, void* out) const {
    if (!IsLive()) {
        return false;
    }
    if (field_ != nullptr) {
        return ConvertValue(*type_, field_, type, out);
    }
    // The getter fills a value of the member's own type, so it needs a temporary before the
    // conversion to `type`.
    ValueBox value(*type_);
    property_->get(owner_, value.Get());
    return ConvertValue(*type_, value.Get(), type, out);
}

bool PropertyAccess::Write(const ValueType& type, const void* in) const {
    if (!IsLive() || !writable_ || !CanConvert(type, *type_)) {
        return false;
    }
    if (field_ != nullptr) {
        return ConvertValue(type, in, *type_, field_);
    }
    // A setter runs with whatever the value holds, so a number that does not
    // fit is refused before it is called.
    if (type_->kind == ValueKind::Int32 && &type != type_) {
        std::int32_t probe = 0;
        if (!ConvertValue(type, in, *type_, &probe)) {
            return false;
        }
    }
    ValueBox value(*type_);
    if (!ConvertValue(type, in, *type_, value.Get())) {
        return false;
    }
    property_->set(owner_, value.Get());
    return true;
}

}  // namespace engine
