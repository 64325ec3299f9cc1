#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace Ostrel::DB {

// The first entry of an authored list that matches, as a copy; none when
// nothing matches. Configuration lists are short: a linear scan.
template <class T, class Predicate>
[[nodiscard]] std::optional<T> FirstMatch(const std::vector<T>& list, Predicate&& matches) {
    const auto found = std::find_if(list.begin(), list.end(), matches);
    if (found == list.end()) {
        return std::nullopt;
    }
    return *found;
}

}  // namespace Ostrel::DB
