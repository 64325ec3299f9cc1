/*
 * Keeps components sorted while letting callbacks add or remove them in the middle of a walk. New
 * entries collect in a side list that is merged in before the next walk, and removals only null
 * the pointer. Holes are erased once no walk is indexing the entries.
 */
#include "engine/core/PhaseList.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

namespace {

// Sequence only breaks ties: (0, 7) comes before (1, 2), and (0, 3) before (0, 7).
bool Before(int orderA, std::uint64_t seqA, int orderB, std::uint64_t seqB) {
    return orderA != orderB ? orderA < orderB : seqA < seqB;
}

}  // namespace

void PhaseList::Add(Component& component) {
    pending_.push_back(Entry{component.order_, component.sequence_, &component});
}

void PhaseList::Remove(Component& component) {
    for (Entry& e : pending_) {
        if (e.component == &component) {
            e.component = nullptr;
            ++holes_;
            return;
        }
    }
    // A component removed and added again keeps its key, so a hole with the
    // same key may sit before its live entry.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), component,
                               [](const Entry& e, const Component& c) {
                                   // Holes keep their keys, so the list stays sorted for this
                                   // search. The component's key must be unchanged since Add, or
                                   // its entry is missed.
                                   return Before(e.order, e.sequence, c.order_, c.sequence_);
                               });
    for (; it != entries_.end() && it->sequence == component.sequence_ &&
           it->order == component.order_;
         ++it) {
        if (it->component == &component) {
            it->component = nullptr;
            ++holes_;
            return;
        }
    }
}

void PhaseList::MergePending() {
    if (pending_.empty()) {
        return;
    }
    // These holes were counted in holes_ too, so resetting the count is left to Compact.
    std::erase_if(pending_, [](const Entry& e) { return e.component == nullptr; });
    Compact();
    std::sort(pending_.begin(), pending_.end(), [](const Entry& a, const Entry& b) {
        return Before(a.order, a.sequence, b.order, b.sequence);
    });
    const std::size_t middle = entries_.size();
    entries_.insert(entries_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    std::inplace_merge(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(middle),
                       entries_.end(), [](const Entry& a, const Entry& b) {
                           return Before(a.order, a.sequence, b.order, b.sequence);
                       });
}

void PhaseList::Compact() {
    // Erasing during a walk would shift later entries under Run's index and skip one.
    if (holes_ == 0 || walking_) {
        return;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    std::erase_if(pending_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = 0;
}

std::size_t PhaseList::Count() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) {
        n += e.component ? 1 : 0;
    }
    for (const Entry& e : pending_) {
        n += e.component ? 1 : 0;
    }
    return n;
}

}  // namespace engine
