#pragma once

// Value surrogates: 3D vectors, rotations and colours have no stored form of
// their own, so a surrogate writes each as a record of 32-bit float members
// ("x","y","z" / "x","y","z","w" / "r","g","b","a") and reads it back. The
// value chunks of checkpoint files consult the table before anything else.

#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/ValueType.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/serialization/SerialResult.h"
#include "engine/serialization/nrbf/Value.h"

namespace Ostrel::GameSave::Serialization {

class AbstractSurrogateBase {
public:
    virtual ~AbstractSurrogateBase() = default;
    // The value type this surrogate stands in for.
    [[nodiscard]] virtual const engine::ValueType& CoreType() const = 0;
    // Writes the members of `value` (an object of CoreType) into `info`.
    virtual void GetObjectData(const void* value, engine::nrbf::ClassRecord& info) const = 0;
    // Fills `value` (an object of CoreType) from `info`, the stored record; a
    // value that is no record, an absent member or one that is not a 32-bit
    // float is an error and leaves `value` as it was.
    [[nodiscard]] virtual engine::SerialStatus SetObjectData(
        void* value, const engine::nrbf::Value& info) const = 0;
};

template <class T>
class AbstractSurrogate : public AbstractSurrogateBase {
public:
    [[nodiscard]] const engine::ValueType& CoreType() const final {
        return engine::ValueTypeOf<T>();
    }
    void GetObjectData(const void* value, engine::nrbf::ClassRecord& info) const final {
        FromObjectToInfo(*static_cast<const T*>(value), info);
    }
    [[nodiscard]] engine::SerialStatus SetObjectData(void* value,
                                                     const engine::nrbf::Value& info) const final {
        T result{};
        if (auto status = FromInfoToObject(result, info); !status) {
            return status;
        }
        *static_cast<T*>(value) = result;
        return {};
    }

    virtual void FromObjectToInfo(const T& value, engine::nrbf::ClassRecord& info) const = 0;
    [[nodiscard]] virtual engine::SerialStatus FromInfoToObject(
        T& value, const engine::nrbf::Value& info) const = 0;
};

class Vector3Surrogate final : public AbstractSurrogate<engine::Vector3> {
public:
    void FromObjectToInfo(const engine::Vector3& value,
                          engine::nrbf::ClassRecord& info) const override;
    [[nodiscard]] engine::SerialStatus FromInfoToObject(
        engine::Vector3& value, const engine::nrbf::Value& info) const override;
};

class QuaternionSurrogate final : public AbstractSurrogate<engine::Quaternion> {
public:
    void FromObjectToInfo(const engine::Quaternion& value,
                          engine::nrbf::ClassRecord& info) const override;
    [[nodiscard]] engine::SerialStatus FromInfoToObject(
        engine::Quaternion& value, const engine::nrbf::Value& info) const override;
};

class ColorSurrogate final : public AbstractSurrogate<engine::Color> {
public:
    void FromObjectToInfo(const engine::Color& value,
                          engine::nrbf::ClassRecord& info) const override;
    [[nodiscard]] engine::SerialStatus FromInfoToObject(
        engine::Color& value, const engine::nrbf::Value& info) const override;
};

// The process-wide surrogate table. Init fills it once (the save manager calls
// it when it is created); until then no value has a surrogate.
class Surrogates {
public:
    Surrogates() = delete;

    // Registers the vector, rotation and colour surrogates, in that order;
    // nothing when the table already holds entries.
    static void Init();
    static void RegisterSurrogate(const engine::ValueType& type,
                                  std::shared_ptr<const AbstractSurrogateBase> surrogate);
    [[nodiscard]] static bool HaveSurrogate(const engine::ValueType& type);
    // The surrogate for `type`, or null.
    [[nodiscard]] static const AbstractSurrogateBase* Find(const engine::ValueType& type);
    // The class name the records of a surrogate type carry.
    [[nodiscard]] static std::string RecordClassName(const engine::ValueType& type);

    // Empties the table (tests).
    static void ResetForTests();
};

}  // namespace Ostrel::GameSave::Serialization
