/*
 * Keeps one table that turns handles into object addresses. Constructing an Object claims a slot
 * and destroying it clears that slot, so handle holders need not be told. A handle resolves while
 * its generation equals the slot's, and each release changes the slot's generation, which outdates
 * the handles given out before.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
    int nextInstanceId = 1;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

Object* ObjectRegistry::Resolve(ObjectHandle handle) {
    const Registry& r = GetRegistry();
    if (handle.slot == 0 || handle.slot >= r.slots.size()) {
        return nullptr;
    }
    const Slot& slot = r.slots[handle.slot];
    // Once the object in slot 3, generation 1, is destroyed, the slot moves to generation 2, so
    // the old handle {3, 1} yields null even after a new object takes the slot.
    return slot.generation == handle.generation ? slot.object : nullptr;
}

std::size_t ObjectRegistry::LiveCount() {
    return GetRegistry().live;
}

ObjectHandle ObjectRegistry::Register(Object* object) {
    Registry& r = GetRegistry();
    std::uint32_t index;
    if (!r.freeSlots.empty()) {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back(Slot{});
    }
    r.slots[index].object = object;
    ++r.live;
    return ObjectHandle{index, r.slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectHandle handle) {
    Registry& r = GetRegistry();
    if (handle.slot == 0 || handle.slot >= r.slots.size()) {
        return;
    }
    Slot& slot = r.slots[handle.slot];
    if (slot.generation != handle.generation) {
        return;
    }
    slot.object = nullptr;
    // Skip generation 0 on wrap-around so an empty-looking handle never matches.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    r.freeSlots.push_back(handle.slot);
    --r.live;
}

Object::Object()
    : handle_(ObjectRegistry::Register(this)), instanceId_(GetRegistry().nextInstanceId++) {}

// Runs after the derived destructors, so the handle still resolves while those execute.
Object::~Object() {
    ObjectRegistry::Unregister(handle_);
}

}  // namespace engine
