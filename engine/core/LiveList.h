#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// "Every live instance of T": a static list that components add themselves
// to while they exist. Walking it with ForEach is safe against additions
// and removals made by the callback: the walk goes over a snapshot and
// skips entries destroyed in the meantime.
template <class T>
class LiveList {
public:
    static void Add(T& item) {
        auto& items = Items();
        if (std::find(items.begin(), items.end(), &item) == items.end()) {
            items.push_back(&item);
        }
    }
    static void Remove(T& item) {
        auto& items = Items();
        items.erase(std::remove(items.begin(), items.end(), &item), items.end());
    }
    [[nodiscard]] static std::size_t Count() { return Items().size(); }
    [[nodiscard]] static bool Contains(const T& item) {
        const auto& items = Items();
        return std::find(items.begin(), items.end(), &item) != items.end();
    }

    // A copy of the list as references that read empty once destroyed.
    [[nodiscard]] static std::vector<Ref<T>> Snapshot() {
        const auto& items = Items();
        return std::vector<Ref<T>>(items.begin(), items.end());
    }

    template <class F>
    static void ForEach(F&& visit) {
        for (const Ref<T>& ref : Snapshot()) {
            if (T* item = ref.Get(); item && Contains(*item)) {
                visit(*item);
            }
        }
    }

    // The live list itself, in order of addition. Valid until the next Add
    // or Remove; do not hold on to it across calls that may change it.
    [[nodiscard]] static const std::vector<T*>& View() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

// Mix-in that keeps a list of a type's instances from construction to
// destruction: `class Door : public Behaviour, public LiveInstance<Door>`.
// The list holds the mix-in part (the full object does not exist yet while
// its bases are constructed); it is converted to T on the way out.
template <class T>
class LiveInstance {
public:
    // A copy of the list, in order of construction.
    [[nodiscard]] static std::vector<T*> Instances() {
        std::vector<T*> out;
        out.reserve(Items().size());
        for (LiveInstance* item : Items()) {
            out.push_back(static_cast<T*>(item));
        }
        return out;
    }
    [[nodiscard]] static std::size_t InstanceCount() { return Items().size(); }

    // Visits every instance; safe against instances made or destroyed by the
    // callback (those destroyed are skipped, those made wait for the next walk).
    template <class F>
    static void ForEachInstance(F&& visit) {
        std::vector<Ref<T>> refs;
        for (T* item : Instances()) {
            refs.emplace_back(item);
        }
        for (const Ref<T>& ref : refs) {
            if (T* item = ref.Get()) {
                visit(*item);
            }
        }
    }

protected:
    LiveInstance() { Items().push_back(this); }
    ~LiveInstance() { std::erase(Items(), this); }
    LiveInstance(const LiveInstance&) = delete;
    LiveInstance& operator=(const LiveInstance&) = delete;

private:
    static std::vector<LiveInstance*>& Items() {
        static std::vector<LiveInstance*> items;
        return items;
    }
};

}  // namespace engine
