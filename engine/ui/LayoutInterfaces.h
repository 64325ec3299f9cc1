#pragma once

namespace engine {

// A component that tells the layout how big its object wants to be. Sizes
// below 0 mean "no opinion". Of several on one object the highest
// LayoutPriority with an opinion wins (the largest value among equals).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called bottom-up before the sizes of an axis are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    [[nodiscard]] virtual float MinWidth() const { return -1; }
    [[nodiscard]] virtual float PreferredWidth() const { return -1; }
    [[nodiscard]] virtual float FlexibleWidth() const { return -1; }
    [[nodiscard]] virtual float MinHeight() const { return -1; }
    [[nodiscard]] virtual float PreferredHeight() const { return -1; }
    [[nodiscard]] virtual float FlexibleHeight() const { return -1; }
    [[nodiscard]] virtual int LayoutPriority() const { return 0; }
};

// A component that sets rectangles during the layout pass, top-down:
// horizontal sizes for the whole tree first, then vertical ones.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller that sizes its own object (fitters); it runs before the
// controllers of the same object that place children.
class ILayoutSelfController : public ILayoutController {};

}  // namespace engine
