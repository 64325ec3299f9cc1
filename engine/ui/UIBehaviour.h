#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

// Base of interface components: the notifications the layout pass sends to
// the components of an object whose rectangle changed. Both arrive during
// the world's Layout phase (after LateUpdate) of the frame in which the
// change is first seen, including the first layout of a new widget.
class UIBehaviour : public Behaviour {
public:
    // The object's rectangle changed size (also at its first layout).
    virtual void OnRectTransformDimensionsChange() {}
    // The object was moved under another parent.
    virtual void OnTransformParentChanged() {}

    // The rectangle on this object, or null.
    [[nodiscard]] RectTransform* GetRectTransform() const;
};

}  // namespace engine
