#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace engine {

class PhysicsBody;

// Whether two bodies touched when the trigger pass last tested them, kept
// while neither has been moved or reshaped since (their pose versions are
// unchanged): the narrow test of a pair is a pure function of the two
// shapes and poses, and most bodies stand still from one fixed step to the
// next. Internal to the physics world.
//
// A round is one trigger pass: answers found or stored in it are kept for
// the next; the others are dropped at EndRound. Bodies are compared by
// address only (never read here), and a body made at the address of a gone
// one has a pose version never used before, so it is never taken for it.
class ContactMemo {
public:
    // The kept answer for the pair, if both bodies are as they were then.
    [[nodiscard]] std::optional<bool> Find(const PhysicsBody& query, const PhysicsBody& other);
    void Store(const PhysicsBody& query, const PhysicsBody& other, bool touching);
    void EndRound();

private:
    struct Key {
        const PhysicsBody* query;
        const PhysicsBody* other;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct Entry {
        std::uint64_t queryVersion;
        std::uint64_t otherVersion;
        bool touching;
    };
    std::unordered_map<Key, Entry, KeyHash> kept_;
    std::unordered_map<Key, Entry, KeyHash> next_;
};

}  // namespace engine
