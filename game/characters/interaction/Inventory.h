#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/characters/interaction/ItemDescriptor.h"
#include "game/framework/save/ISaved.h"

namespace Ostrel::Character {

// A character's bag of key items: string-keyed counts, one entry per key
// ever added, in order of first addition. An entry is never removed; its
// count may fall to 0 and stay. Items is authored on the character and
// travels in checkpoints; a restore replaces it as saved.
//
// Counts are plain ints and callers may pass negative amounts; a sum or
// difference past the int range is clamped to it, with a warning naming the
// object and the key, instead of wrapping around.
class Inventory final : public engine::Behaviour, public GameSave::ISaved {
public:
    // The entries (authored and saved); keys are unique as long as every
    // addition goes through Add.
    std::vector<ItemDescriptor> Items;

    // Adds `amount` to the entry keyed `id`, first appending it with count 0
    // when there is none. Any string, the empty one included, is a key.
    void Add(const std::string& id, int amount);
    // False when no entry is keyed `itemIds` (nothing is added). Otherwise
    // the count becomes count - value when value is below the count, else 0,
    // and the answer is true.
    bool Remove(const std::string& itemIds, int value);
    // True when the entry keyed `itemIds` exists and its count is above 0.
    [[nodiscard]] bool Contain(const std::string& itemIds) const;

    // The restored Items are used as they are.
    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    // The first entry keyed `key`, or null.
    [[nodiscard]] ItemDescriptor* Find(const std::string& key);
    [[nodiscard]] const ItemDescriptor* Find(const std::string& key) const;
    // `wide` clamped to the int range, warning (with `key`) when it is outside.
    [[nodiscard]] int Clamped(long long wide, const std::string& key) const;
};

}  // namespace Ostrel::Character
