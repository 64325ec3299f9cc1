/*
 * Holds one table of 32 layer names for the whole program and turns names into bit masks. Register
 * overwrites a slot, NameToLayer scans the slots from 0 up, and GetMask builds on that scan. A
 * mask stores bits, not names, so it keeps its value when a layer is renamed later.
 */
#include "engine/core/Layers.h"

#include "engine/core/Debug.h"

namespace engine {

namespace {

std::array<std::string, Layers::Count> DefaultNames() {
    std::array<std::string, Layers::Count> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, Layers::Count>& Names() {
    // Built on first use, so a call made during static initialization elsewhere already finds the
    // default names.
    static std::array<std::string, Layers::Count> names = DefaultNames();
    return names;
}

}  // namespace

void Layers::Register(int index, std::string_view name) {
    if (index < 0 || index >= Count || name.empty()) {
        Debug::LogErrorFormat(
            "Cannot name layer {0} \"{1}\": layers are 0..31 with a non-empty name", index, name);
        return;
    }
    Names()[static_cast<std::size_t>(index)] = std::string(name);
}

int Layers::NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < Count; ++i) {
        // Unnamed slots hold empty strings; without the empty check, an empty name would match
        // slot 3 of the defaults. If two layers share a name, the lower index wins.
        if (!name.empty() && names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int index) {
    if (index < 0 || index >= Count) {
        return {};
    }
    return Names()[static_cast<std::size_t>(index)];
}

void Layers::ResetToDefaults() {
    Names() = DefaultNames();
}

LayerMask LayerMask::FromLayer(int layer) {
    if (layer < 0 || layer >= Layers::Count) {
        return {};
    }
    return {1u << layer};
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        const int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Debug::LogWarningFormat("Unknown layer name \"{0}\" in a layer mask", name);
            continue;
        }
        // "Default" and "UI" give 1 | 32 = 33.
        mask.value |= 1u << layer;
    }
    return mask;
}

LayerMask LayerMask::EverythingExcept(std::initializer_list<std::string_view> names) {
    return ~GetMask(names);
}

}  // namespace engine
