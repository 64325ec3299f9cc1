#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// A salted handle to a live engine object. Slot 0 is never used, so a
// default-constructed handle is empty. The generation changes every time a
// slot is reused, so a handle to a destroyed object never resolves to the
// object that took its slot.
struct ObjectHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    [[nodiscard]] bool IsEmpty() const { return slot == 0; }
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
    friend auto operator<=>(const ObjectHandle&, const ObjectHandle&) = default;
};

class Object;

// Maps handles to live objects. Single-threaded, like the rest of the
// object model: every object is created and destroyed on the main thread.
class ObjectRegistry {
public:
    // Returns the object a handle names, or null once it was destroyed.
    [[nodiscard]] static Object* Resolve(ObjectHandle handle);
    // Number of live objects (for tests and leak checks).
    [[nodiscard]] static std::size_t LiveCount();

private:
    friend class Object;
    static ObjectHandle Register(Object* object);
    static void Unregister(ObjectHandle handle);
};

// Base of every scene object and component. Not copyable or movable: its
// address is what its handle resolves to.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the run; never reused, never 0.
    [[nodiscard]] int GetInstanceID() const { return instanceId_; }
    [[nodiscard]] ObjectHandle Handle() const { return handle_; }

protected:
    Object();

private:
    ObjectHandle handle_;
    int instanceId_;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectHandle> {
    std::size_t operator()(const engine::ObjectHandle& h) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t{h.slot} << 32) | h.generation);
    }
};
