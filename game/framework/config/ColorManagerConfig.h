#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/Color.h"
#include "game/framework/core/SingletonScriptableObject.h"

namespace Ostrel::DB {

// One named colour.
struct RefColor {
    std::string stringID = "New Color";
    engine::Color color;

    friend bool operator==(const RefColor&, const RefColor&) = default;
};

// The game's named colours (hologram colours and the like), resource
// "ConfigOstrel.DB.ColorManagerConfig".
class ColorManagerConfig final : public SingletonScriptableObject<ColorManagerConfig> {
public:
    std::vector<RefColor> refColorList;

    // The first colour whose stringID equals `stringID` (exact), or none.
    [[nodiscard]] std::optional<RefColor> GetRefColor(std::string_view stringID) const;

    // Authoring: appends; inserts in front of the first entry equal to
    // `refColorAfter` (at the end when there is none); removes the first
    // equal entry.
    void AddColor(RefColor refColor);
    void AddColor(const RefColor& refColorAfter, RefColor refColor);
    void RemoveColor(const RefColor& refColor);
};

}  // namespace Ostrel::DB
