#pragma once

#include "engine/core/math/Color.h"

namespace Ostrel::Environment {

// The selection marker of an interactive object or a character: a marker
// over the object in the window, in the colour it was selected with. The
// interface draws it and is built after the world and the characters, so the
// contract lives here; the interface's SelectedMarker component implements
// it and is found with GetComponent on the object. Main thread only.
class ISelectionMarker {
public:
    virtual ~ISelectionMarker() = default;
    // Shows the marker in `colour` (a second call recolours it).
    virtual void Selected(const engine::Color& colour) = 0;
    // Hides the marker; nothing when it is hidden.
    virtual void UnSelected() = 0;
    [[nodiscard]] virtual bool IsSelected() const = 0;
    // The marker shows a time for the action (a timed key use) or not.
    virtual void SetHasInteractionTime(bool value) = 0;
    // The marker shows the action progress bar's fraction.
    virtual void SetSynkPctWithTimer(bool value) = 0;
};

}  // namespace Ostrel::Environment
