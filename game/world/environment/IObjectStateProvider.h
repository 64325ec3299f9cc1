#pragma once

#include <string>
#include <vector>

// A scene object's named states, as mission conditions test them. The world
// is built before the characters, the AI and the missions, so the contract
// lives here where its first implementers (hiding places, doors, trigger
// volumes) are. Main thread only.
class IObjectStateProvider {
public:
    virtual ~IObjectStateProvider() = default;
    // The names of the object's states in index order.
    [[nodiscard]] virtual std::vector<std::string> GetObjectStates() const = 0;
    // Whether the object is in the state of that index now; an index outside
    // the list answers false unless the implementer says otherwise.
    [[nodiscard]] virtual bool CheckState(int state) const = 0;
};
