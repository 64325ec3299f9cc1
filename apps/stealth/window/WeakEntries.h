#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>

namespace stealth {

// The entries of a cache of GL copies, keyed by the object each copies and
// holding it weakly, so that an entry lives no longer than its object: it
// goes in Sweep() once the object is gone. An entry found at the address of
// a newer object (the old one went and another was made in its place
// before a sweep) is dropped and made afresh.
template <class Source, class Value>
class WeakEntries {
public:
    // The entry of `source` (not null), default-made when new, and whether
    // it was.
    [[nodiscard]] std::pair<Value&, bool> For(const std::shared_ptr<Source>& source) {
        auto it = entries_.find(source.get());
        if (it != entries_.end() && it->second.source.lock() != source) {
            entries_.erase(it);
            it = entries_.end();
        }
        const bool made = it == entries_.end();
        if (made) {
            it = entries_.emplace(source.get(), Entry{source, Value{}}).first;
        }
        return {it->second.value, made};
    }
    // Forgets the entries whose object is gone.
    void Sweep() {
        std::erase_if(entries_, [](const auto& item) { return item.second.source.expired(); });
    }
    [[nodiscard]] std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Source> source;
        Value value;
    };
    std::unordered_map<const Source*, Entry> entries_;
};

}  // namespace stealth
