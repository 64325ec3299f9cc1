#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Collider;

// Who is inside which trigger, from one fixed step to the next, and the
// enter/stay/exit reports that follow from it. A pair is a trigger collider
// and another collider (trigger or not) of a different object that touch or
// overlap; each pair is reported to every component of both objects
// (Component::OnTriggerEnter/Stay/Exit with the other collider), the object
// of the lower instance id first. Components that are being destroyed are
// skipped; disabled ones are told too, so that what they keep of "who is
// inside" stays right while they are off. An exception thrown by a report is
// logged and ends only that call.
class TriggerContacts {
public:
    // Two colliders found overlapping, the lower instance id first.
    using Pair = std::pair<Collider*, Collider*>;

    // One fixed step: `found` holds every overlapping pair (sorted by the
    // instance ids, without repeats). Pairs no longer found exit first (in
    // id order); then each found pair enters when it is new, else stays.
    // A report may switch colliders off; those pairs exit at once and are not
    // reported again.
    void Step(const std::vector<Pair>& found);
    // A collider left the physics world (switched off or destroyed): every
    // pair it is in exits now, while both colliders still exist.
    void Forget(const Collider& collider);

    [[nodiscard]] std::size_t PairCount() const { return pairs_.size(); }

private:
    using Key = std::pair<int, int>;  // instance ids, lower first
    struct Entry {
        Ref<Collider> a;
        Ref<Collider> b;
    };
    enum class Kind { Enter, Stay, Exit };

    // Takes the pairs whose key `leaves` accepts out, then reports their exits in key order.
    void ExitWhere(const std::function<bool(const Key&)>& leaves);
    static void Report(const Entry& entry, Kind kind);
    static void ReportTo(Collider& self, Collider& other, Kind kind);

    std::map<Key, Entry> pairs_;
};

}  // namespace engine
