/*
 * Remembers contact answers between rounds in two maps: Find reads the last round's, while Store
 * fills the next round's. An answer stored now is therefore found only after EndRound.
 */
#include "engine/physics/ContactMemo.h"

#include <functional>

#include "engine/physics/PhysicsBody.h"

namespace engine {

// The mix is not symmetric, matching the key: (a, b) and (b, a) are separate entries.
std::size_t ContactMemo::KeyHash::operator()(const Key& key) const noexcept {
    const std::size_t a = std::hash<const PhysicsBody*>{}(key.query);
    const std::size_t b = std::hash<const PhysicsBody*>{}(key.other);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

std::optional<bool> ContactMemo::Find(const PhysicsBody& query, const PhysicsBody& other) {
    const Key key{&query, &other};
    const auto it = kept_.find(key);
    if (it == kept_.end() || it->second.queryVersion != query.PoseVersion() ||
        it->second.otherVersion != other.PoseVersion()) {
        return std::nullopt;
    }
    // Carries the answer over; without this EndRound would drop it although it still holds.
    next_.insert_or_assign(key, it->second);
    return it->second.touching;
}

void ContactMemo::Store(const PhysicsBody& query, const PhysicsBody& other, bool touching) {
    next_.insert_or_assign(Key{&query, &other},
                           Entry{query.PoseVersion(), other.PoseVersion(), touching});
}

void ContactMemo::EndRound() {
    kept_.swap(next_);
    next_.clear();
}

}  // namespace engine
