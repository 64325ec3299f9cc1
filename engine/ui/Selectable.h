#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

// A control that can be selected, pressed and navigated to. It is
// interactable when Interactable is set and every canvas group above allows
// interaction. Navigation from the selected control:
//   Automatic   the nearest interactable control in the direction (scored
//               by distance along the direction over squared distance);
//   Horizontal / Vertical   the same, only along that axis;
//   Explicit    SelectOnUp/Down/Left/Right (none when that one is gone,
//               inactive or not interactable);
//   None        no navigation, and a press does not select it.
// Controls that are inactive, disabled, not interactable or set to None are
// never chosen by automatic navigation.
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool Interactable = true;
    NavigationMode Navigation = NavigationMode::Automatic;
    Ref<Selectable> SelectOnUp;
    Ref<Selectable> SelectOnDown;
    Ref<Selectable> SelectOnLeft;
    Ref<Selectable> SelectOnRight;
    // The graphic the host tints by state (optional).
    Ref<Graphic> TargetGraphic;

    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] SelectionState CurrentSelectionState() const;
    [[nodiscard]] bool IsPointerInside() const { return pointerInside_; }
    [[nodiscard]] bool IsPointerDown() const { return pointerDown_; }
    [[nodiscard]] bool HasSelection() const { return selected_; }

    // Every active and enabled selectable, in the order they were enabled.
    [[nodiscard]] static std::vector<Selectable*> AllSelectables();

    // The control navigation would move to (null: none).
    [[nodiscard]] Selectable* FindSelectableOnLeft() const;
    [[nodiscard]] Selectable* FindSelectableOnRight() const;
    [[nodiscard]] Selectable* FindSelectableOnUp() const;
    [[nodiscard]] Selectable* FindSelectableOnDown() const;
    // The best automatic target in a world direction.
    [[nodiscard]] Selectable* FindSelectable(Vector3 direction) const;
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Moves the selection to `target` (nothing when null).
    void Navigate(AxisEventData& eventData, Selectable* target);
    [[nodiscard]] bool IsNavigable() const;

private:
    [[nodiscard]] Selectable* Explicit(const Ref<Selectable>& target) const;
    [[nodiscard]] Selectable* Along(Vector3 localDirection, NavigationMode axisMode,
                                    const Ref<Selectable>& explicitTarget) const;

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

}  // namespace engine
