#include "game/framework/save/Surrogates.h"

#include "engine/serialization/nrbf/Shapes.h"

#include <utility>
#include <vector>

namespace Ostrel::GameSave::Serialization {

using engine::SerialStatus;
using engine::nrbf::ClassRecord;
using engine::nrbf::Value;

namespace {

std::map<const engine::ValueType*, std::shared_ptr<const AbstractSurrogateBase>>& Table() {
    static std::map<const engine::ValueType*, std::shared_ptr<const AbstractSurrogateBase>> table;
    return table;
}

// The members of a shared float record, taken into the surrogate's record.
void TakeMembers(const Value& shape, ClassRecord& info) {
    for (const auto& member : shape.AsRecord()->members) {
        info.Add(member.name, member.value);
    }
}

}  // namespace

void Vector3Surrogate::FromObjectToInfo(const engine::Vector3& value, ClassRecord& info) const {
    TakeMembers(engine::nrbf::MakeFloat3({value.x, value.y, value.z}), info);
}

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
    TakeMembers(engine::nrbf::MakeFloat4({value.x, value.y, value.z, value.w}), info);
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
    TakeMembers(engine::nrbf::MakeFloatColor({value.r, value.g, value.b, value.a}), info);
}

SerialStatus ColorSurrogate::FromInfoToObject(engine::Color& value, const Value& info) const {
    auto c = engine::nrbf::ReadFloatColor(info);
    if (!c) {
        return c.Error();
    }
    value = engine::Color(c.Value().r, c.Value().g, c.Value().b, c.Value().a);
    return {};
}

void Surrogates::Init() {
    if (!Table().empty()) {
        return;
    }
    RegisterSurrogate(engine::ValueTypeOf<engine::Vector3>(), std::make_shared<Vector3Surrogate>());
    RegisterSurrogate(engine::ValueTypeOf<engine::Quaternion>(),
                      std::make_shared<QuaternionSurrogate>());
    RegisterSurrogate(engine::ValueTypeOf<engine::Color>(), std::make_shared<ColorSurrogate>());
}

void Surrogates::RegisterSurrogate(const engine::ValueType& type,
                                   std::shared_ptr<const AbstractSurrogateBase> surrogate) {
    Table()[&type] = std::move(surrogate);
}

bool Surrogates::HaveSurrogate(const engine::ValueType& type) {
    return Find(type) != nullptr;
}

const AbstractSurrogateBase* Surrogates::Find(const engine::ValueType& type) {
    auto it = Table().find(&type);
    return it == Table().end() ? nullptr : it->second.get();
}

std::string Surrogates::RecordClassName(const engine::ValueType& type) {
    return "Ostrel.GameSave.Serialization." + type.name;
}

void Surrogates::ResetForTests() {
    Table().clear();
}

}  // namespace Ostrel::GameSave::Serialization
