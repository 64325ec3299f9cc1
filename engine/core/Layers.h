#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 object layers and their names. Layers 0 "Default", 1
// "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are built in;
// the game names its own layers at start-up (or from content).
class Layers {
public:
    static constexpr int Count = 32;

    // Names a layer; an index outside 0..31 or an empty name is an error in
    // the log and changes nothing. Renaming a layer is allowed.
    static void Register(int index, std::string_view name);
    // The layer of a name, or -1 when no layer has it.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    // The name of a layer, empty when it has none or the index is invalid.
    [[nodiscard]] static std::string LayerToName(int index);
    // Forgets every name but the built-in ones (for tests).
    static void ResetToDefaults();
};

// A set of layers as a bit mask (bit n = layer n).
struct LayerMask {
    std::uint32_t value = 0;

    [[nodiscard]] bool Contains(int layer) const {
        return layer >= 0 && layer < Layers::Count && ((value >> layer) & 1u) != 0;
    }
    [[nodiscard]] static LayerMask Everything() { return {0xFFFFFFFFu}; }
    [[nodiscard]] static LayerMask Nothing() { return {0}; }
    [[nodiscard]] static LayerMask FromLayer(int layer);
    // The mask of the named layers; an unknown name is a warning and adds
    // nothing.
    [[nodiscard]] static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // Every layer except the named ones.
    [[nodiscard]] static LayerMask EverythingExcept(std::initializer_list<std::string_view> names);

    friend LayerMask operator|(LayerMask a, LayerMask b) { return {a.value | b.value}; }
    friend LayerMask operator&(LayerMask a, LayerMask b) { return {a.value & b.value}; }
    friend LayerMask operator~(LayerMask a) { return {~a.value}; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace engine
