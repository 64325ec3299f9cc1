/*
 * Converts vectors, rotations and colours to and from records of named floats, and keeps the
 * process-wide table that maps a value type to its converter. Callers go through the untyped
 * AbstractSurrogateBase calls, which the template in the header forwards to the typed pairs here.
 * The table must be filled by Init, or by single registrations, before Find can return anything.
 */
#include "game/framework/save/Surrogates.h"

#include "engine/serialization/nrbf/Shapes.h"

#include <array>
#include <utility>
#include <vector>

namespace Ostrel::GameSave::Serialization {

using engine::SerialStatus;
using engine::nrbf::ClassRecord;
using engine::nrbf::Value;

namespace {

// Created on first use, so it is ready whichever code asks first. Keys are addresses, not names: a
// lookup succeeds only with the same ValueType object that was registered.
std::map<const engine::ValueType*, std::shared_ptr<const AbstractSurrogateBase>>& Table() {
    static std::map<const engine::ValueType*, std::shared_ptr<const AbstractSurrogateBase>> table;
    return table;
}

// Float members in the order and with the names of the shared float records
// (engine/serialization/nrbf/Shapes.h), added straight to the surrogate's record.
template <std::size_t N>
void AddFloats(ClassRecord& info, const std::array<const char*, N>& names,
               const std::array<float, N>& values) {
    // Room is added on top of the members already present, since the record need not be empty.
    info.members.reserve(info.members.size() + N);
    for (std::size_t i = 0; i < N; ++i) {
        info.Add(names[i], Value::Of(values[i]));
    }
}

}  // namespace

void Vector3Surrogate::FromObjectToInfo(const engine::Vector3& value, ClassRecord& info) const {
    AddFloats<3>(info, {"x", "y", "z"}, {value.x, value.y, value.z});
}

// The value is assigned only after all three floats have been read, so a failed read leaves it
// untouched.
SerialStatus Vector3Surrogate::FromInfoToObject(engine::Vector3& value, const Value& info) const {
    auto v = engine::nrbf::ReadFloat3(info);
    if (!v) {
        return v.Error();
    }
    value = engine::Vector3(v.Value().x, v.Value().y, v.Value().z);
    return {};
}

void QuaternionSurrogate::FromObjectToInfo(const engine::Quaternion& value,
                                           ClassRecord& info) const {
    AddFloats<4>(info, {"x", "y", "z", "w"}, {value.x, value.y, value.z, value.w});
}

SerialStatus QuaternionSurrogate::FromInfoToObject(engine::Quaternion& value,
                                                   const Value& info) const {
    auto v = engine::nrbf::ReadFloat4(info);
    if (!v) {
        return v.Error();
    }
    value = engine::Quaternion(v.Value().x, v.Value().y, v.Value().z, v.Value().w);
    return {};
}

void ColorSurrogate::FromObjectToInfo(const engine::Color& value, ClassRecord& info) const {
    AddFloats<4>(info, {"r", "g", "b", "a"}, {value.r, value.g, value.b, value.a});
}

SerialStatus ColorSurrogate::FromInfoToObject(engine::Color& value, const Value& info) const {
    auto c = engine::nrbf::ReadFloatColor(info);
    if (!c) {
        return c.Error();
    }
    value = engine::Color(c.Value().r, c.Value().g, c.Value().b, c.Value().a);
    return {};
}

// The test is for any entry, not for these three: if one surrogate was registered by hand
// beforehand, Init adds none of its own. Repeated calls are harmless for the same reason.
void Surrogates::Init() {
    if (!Table().empty()) {
        return;
    }
    RegisterSurrogate(engine::ValueTypeOf<engine::Vector3>(), std::make_shared<Vector3Surrogate>());
    RegisterSurrogate(engine::ValueTypeOf<engine::Quaternion>(),
                      std::make_shared<QuaternionSurrogate>());
    RegisterSurrogate(engine::ValueTypeOf<engine::Color>(), std::make_shared<ColorSurrogate>());
}

// Registering a type again replaces its earlier surrogate, and raw pointers obtained from Find for
// that type no longer keep it alive.
void Surrogates::RegisterSurrogate(const engine::ValueType& type,
                                   std::shared_ptr<const AbstractSurrogateBase> surrogate) {
    Table()[&type] = std::move(surrogate);
}

bool Surrogates::HaveSurrogate(const engine::ValueType& type) {
    return Find(type) != nullptr;
}

// The table keeps ownership; the pointer must not be held across a replacement or ResetForTests.
const AbstractSurrogateBase* Surrogates::Find(const engine::ValueType& type) {
    auto it = Table().find(&type);
    return it == Table().end() ? nullptr : it->second.get();
}

// The prefix is part of the stored data, so changing it changes the class name written into new
// records.
std::string Surrogates::RecordClassName(const engine::ValueType& type) {
    return "Ostrel.GameSave.Serialization." + type.name;
}

void Surrogates::ResetForTests() {
    Table().clear();
}

}  // namespace Ostrel::GameSave::Serialization
