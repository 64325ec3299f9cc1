#pragma once

#include <string>

// Marks for the authoring tools; nothing at run time reads them.

// The group under which the mission editor offers a condition type.
struct GroupName {
    std::string Name;
};

// A field whose value the authoring tools keep per scene object instead of
// copying it from the object's template.
struct PrefabIgnore {
    template <class T>
    static void IgnoreFields(const T&) {}
};

// Inspector decorations: a field shown read-only depending on another
// property; a value range.
struct ReadOnly {
    std::string PropertyName;
    bool Invert = false;
};
struct Interval {
    float min = 0.0f;
    float max = 0.0f;
};
