#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The components taking part in one per-frame phase, sorted by (execution
// order, first activation). Adding and removing during a walk is safe:
// additions join at the start of the next walk, removals leave a hole that
// the walk skips and that is closed afterwards.
class PhaseList {
public:
    void Add(Component& component);
    void Remove(Component& component);

    template <class F>
    void Run(F&& call) {
        MergePending();
        walking_ = true;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (Component* c = entries_[i].component) {
                call(*c);
            }
        }
        walking_ = false;
        Compact();
    }

    [[nodiscard]] std::size_t Count() const;

private:
    struct Entry {
        int order;
        std::uint64_t sequence;
        Component* component;  // non-owning; removed before the component goes
    };

    void MergePending();
    void Compact();

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    std::size_t holes_ = 0;
    bool walking_ = false;
};

}  // namespace engine
