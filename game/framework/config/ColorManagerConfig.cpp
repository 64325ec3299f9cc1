/*
 * Finds named colours by their id and edits the list that holds them. Lookup goes by stringID
 * alone and returns a copy, while the editing methods locate an entry by full equality, name and
 * colour together. List order matters, because the first match wins in both cases.
 */
#include "game/framework/config/ColorManagerConfig.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "game/framework/config/ConfigLookup.h"

namespace Ostrel::DB {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<RefColor>("Ostrel.DB.RefColor")
        .Field("stringID", &RefColor::stringID)
        .Field("color", &RefColor::color);
    engine::RegisterType<ColorManagerConfig>("Ostrel.DB.ColorManagerConfig")
        .Field("refColorList", &ColorManagerConfig::refColorList);
    return true;
}();

}  // namespace

std::optional<RefColor> ColorManagerConfig::GetRefColor(std::string_view stringID) const {
    // The result is a copy, so changing it leaves the list as it was.
    return FirstMatch(refColorList, [&](const RefColor& c) { return c.stringID == stringID; });
}

void ColorManagerConfig::AddColor(RefColor refColor) {
    refColorList.push_back(std::move(refColor));
}

void ColorManagerConfig::AddColor(const RefColor& refColorAfter, RefColor refColor) {
    // An entry with the same stringID but another colour is not equal and is passed over. With the
    // list A, B, passing B and a new C gives A, C, B. When nothing is equal, find returns end(),
    // and inserting there appends.
    const auto at = std::find(refColorList.begin(), refColorList.end(), refColorAfter);
    refColorList.insert(at, std::move(refColor));
}

void ColorManagerConfig::RemoveColor(const RefColor& refColor) {
    const auto at = std::find(refColorList.begin(), refColorList.end(), refColor);
    // Erasing end() is undefined behaviour, so a colour that is not in the list leaves it
    // unchanged.
    if (at != refColorList.end()) {
        refColorList.erase(at);
    }
}

}  // namespace Ostrel::DB
