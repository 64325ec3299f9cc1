// Reflection descriptions of the interface toolkit, so scenes and templates
// author widgets in JSON. Field names are the authored names.
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetAnimator.h"

namespace engine {

// Registers private fields; a friend of the classes that have them.
struct UiReflection {
    static void RegisterEnums();
    static void RegisterWidgets();
    static void RegisterControls();
    static void RegisterLayout();
    static void RegisterAnimator();
};

// Describes RectTransform from a struct of its own. Friendship in C++ is not shared between
// classes, so a grant to UiReflection would not cover this struct, which names the underscore
// members itself.
struct RectTransformFields {
    static void Register() {
        // The pointers hand the registry the members themselves, so anything a setter such as
        // SetAnchoredPosition does beyond storing the value is not part of a write through them.
        RegisterType<RectTransform>("Engine.UI.RectTransform")
            .Base<Component>()
            .Field("AnchorMin", &RectTransform::anchorMin_)
            .Field("AnchorMax", &RectTransform::anchorMax_)
            .Field("Pivot", &RectTransform::pivot_)
            .Field("SizeDelta", &RectTransform::sizeDelta_)
            .Field("AnchoredPosition", &RectTransform::anchoredPosition_);
    }
};

// Ties authored names to numbers. The numbers are written by hand rather than taken from the
// enumerators, so reordering or inserting an enumerator in a header needs the same change here, or
// an authored name would select another value.
void UiReflection::RegisterEnums() {
    // The plus sign joins a nested type to its owner. The authored name need not mirror the C++
    // one, so renaming an enum in code does not require touching this string.
    RegisterEnum<Canvas::ScaleMode>("Engine.UI.Canvas+ScaleMode",
                                    {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    RegisterEnum<Image::ImageType>("Engine.UI.Image+Type",
                                   {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
    RegisterEnum<Image::FillMethod>("Engine.UI.Image+FillMethod",
                                    {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    // The numbers run along a row and then down: 3 x row + column. MiddleRight is row 1, column 2,
    // giving 5. TextAnchor sets no explicit values, so its enumerators count from 0 in declaration
    // order and have to agree with this list.
    RegisterEnum<TextAnchor>("Engine.UI.TextAnchor", {{"UpperLeft", 0},
                                                      {"UpperCenter", 1},
                                                      {"UpperRight", 2},
                                                      {"MiddleLeft", 3},
                                                      {"MiddleCenter", 4},
                                                      {"MiddleRight", 5},
                                                      {"LowerLeft", 6},
                                                      {"LowerCenter", 7},
                                                      {"LowerRight", 8}});
    // Overflow is 1 in this enum and in the vertical one, so the field's enum type decides which
    // meaning the name has.
    RegisterEnum<HorizontalWrapMode>("Engine.UI.HorizontalWrapMode",
                                     {{"Wrap", 0}, {"Overflow", 1}});
    RegisterEnum<VerticalWrapMode>("Engine.UI.VerticalWrapMode",
                                   {{"Truncate", 0}, {"Overflow", 1}});
    RegisterEnum<Selectable::NavigationMode>(
        "Engine.UI.Navigation+Mode",
        {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Automatic", 3}, {"Explicit", 4}});
    RegisterEnum<Slider::Direction>(
        "Engine.UI.Slider+Direction",
        {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    RegisterEnum<ContentSizeFitter::FitMode>(
        "Engine.UI.ContentSizeFitter+FitMode",
        {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
    RegisterEnum<AspectRatioFitter::AspectMode>("Engine.UI.AspectRatioFitter+AspectMode",
                                                {{"None", 0},
                                                 {"WidthControlsHeight", 1},
                                                 {"HeightControlsWidth", 2},
                                                 {"FitInParent", 3},
                                                 {"EnvelopeParent", 4}});
    // WidgetAnimator::Find compares this type on each lookup, so a parameter authored as Int is
    // not found by SetBool or GetBool even when the name matches.
    RegisterEnum<WidgetParameterType>("Engine.UI.WidgetParameterType",
                                      {{"Bool", 0}, {"Float", 1}, {"Int", 2}, {"Trigger", 3}});
    // The property decides which components of From and To count: Alpha, RotationZ, FillAmount and
    // Active read x, AnchoredPosition reads x and y, Scale reads x, y and z, and Color reads all
    // four.
    RegisterEnum<WidgetTweenProperty>("Engine.UI.WidgetTweenProperty", {{"Alpha", 0},
                                                                        {"Scale", 1},
                                                                        {"AnchoredPosition", 2},
                                                                        {"Color", 3},
                                                                        {"RotationZ", 4},
                                                                        {"FillAmount", 5},
                                                                        {"Active", 6}});
    // The animator treats anything but SmoothStep as linear, so a new easing needs a branch in its
    // Ease function as well as a name here.
    RegisterEnum<WidgetEase>("Engine.UI.WidgetEase", {{"Linear", 0}, {"SmoothStep", 1}});
    // If and IfNot test for nonzero and zero and ignore Threshold; the other four compare the
    // parameter with it.
    RegisterEnum<WidgetConditionMode>(
        "Engine.UI.WidgetConditionMode",
        {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});
    RegisterEnum<WidgetAnimator::AnimatorUpdateMode>("Engine.UI.WidgetAnimator+UpdateMode",
                                                     {{"Normal", 0}, {"UnscaledTime", 1}});
}

// Describes the canvas types and what is drawn on them. Graphic comes before Image, RawImage and
// Text, which name it as their base.
void UiReflection::RegisterWidgets() {
    RectTransformFields::Register();
    RegisterType<Canvas>("Engine.UI.Canvas")
        .Base<Behaviour>()
        .Field("UiScaleMode", &Canvas::UiScaleMode)
        .Field("ScaleFactor", &Canvas::ScaleFactor)
        .Field("ReferenceResolution", &Canvas::ReferenceResolution)
        .Field("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight)
        .Field("SortingOrder", &Canvas::SortingOrder);
    RegisterType<CanvasGroup>("Engine.UI.CanvasGroup")
        .Base<Behaviour>()
        .Field("Alpha", &CanvasGroup::Alpha)
        .Field("Interactable", &CanvasGroup::Interactable)
        .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts)
        .Field("IgnoreParentGroups", &CanvasGroup::IgnoreParentGroups);
    RegisterType<GraphicRaycaster>("Engine.UI.GraphicRaycaster").Base<Behaviour>();
    // Color and RaycastTarget are described once here; the derived types list just what they add.
    RegisterType<Graphic>("Engine.UI.Graphic")
        .Base<Behaviour>()
        .Field("Color", &Graphic::color_)
        .Field("RaycastTarget", &Graphic::RaycastTarget);
    // FillMethod is stored in the member called Method. FillAmount goes straight to fillAmount_,
    // whereas a FillAmount tween calls SetFillAmount.
    RegisterType<Image>("Engine.UI.Image")
        .Base<Graphic>()
        .Field("Sprite", &Image::Sprite)
        .Field("Type", &Image::Type)
        .Field("FillMethod", &Image::Method)
        .Field("FillOrigin", &Image::FillOrigin)
        .Field("FillClockwise", &Image::FillClockwise)
        .Field("FillAmount", &Image::fillAmount_);
    RegisterType<RawImage>("Engine.UI.RawImage")
        .Base<Graphic>()
        .Field("TextureName", &RawImage::TextureName)
        .Field("UvRect", &RawImage::UvRect);
    // Apart from Text and FontName, each field here has a counterpart in TextSettings. The text's
    // colour is authored through Graphic.
    RegisterType<Text>("Engine.UI.Text")
        .Base<Graphic>()
        .Field("Text", &Text::text_)
        .Field("FontName", &Text::FontName)
        .Field("FontSize", &Text::FontSize)
        .Field("LineSpacing", &Text::LineSpacing)
        .Field("Alignment", &Text::Alignment)
        .Field("RichText", &Text::RichText)
        .Field("HorizontalOverflow", &Text::HorizontalOverflow)
        .Field("VerticalOverflow", &Text::VerticalOverflow)
        .Field("BestFit", &Text::BestFit)
        .Field("MinSize", &Text::MinSize)
        .Field("MaxSize", &Text::MaxSize)
        .Field("MaxVisibleCharacters", &Text::MaxVisibleCharacters);
}

// Describes input and the interactive widgets, with Selectable ahead of the Button, Toggle, Slider
// and Dropdown that build on it.
void UiReflection::RegisterControls() {
    RegisterType<EventSystem>("Engine.UI.EventSystem")
        .Base<Behaviour>()
        .Field("PixelDragThreshold", &EventSystem::PixelDragThreshold)
        .Field("FirstSelected", &EventSystem::FirstSelected)
        .Field("SendNavigationEvents", &EventSystem::SendNavigationEvents)
        .Field("GamepadNavigation", &EventSystem::GamepadNavigation)
        .Field("GamepadSubmit", &EventSystem::GamepadSubmit)
        .Field("InputActionsPerSecond", &EventSystem::InputActionsPerSecond)
        .Field("RepeatDelay", &EventSystem::RepeatDelay);
    RegisterType<Selectable>("Engine.UI.Selectable")
        .Base<Behaviour>()
        .Field("Interactable", &Selectable::Interactable)
        .Field("Navigation", &Selectable::Navigation)
        .Field("SelectOnUp", &Selectable::SelectOnUp)
        .Field("SelectOnDown", &Selectable::SelectOnDown)
        .Field("SelectOnLeft", &Selectable::SelectOnLeft)
        .Field("SelectOnRight", &Selectable::SelectOnRight)
        .Field("TargetGraphic", &Selectable::TargetGraphic);
    // Button adds no field of its own but still needs an entry, so that its name can be authored.
    RegisterType<Button>("Engine.UI.Button").Base<Selectable>();
    // IsOn is written without SetIsOn, so this write raises no OnValueChanged. The event is not
    // described either, so listeners have to be added from code.
    RegisterType<Toggle>("Engine.UI.Toggle")
        .Base<Selectable>()
        .Field("IsOn", &Toggle::isOn_)
        .Field("Graphic", &Toggle::Graphic);
    // Direction is stored in SliderDirection. Value lands in value_ as authored, past whatever a
    // setter would check against MinValue, MaxValue and WholeNumbers.
    RegisterType<Slider>("Engine.UI.Slider")
        .Base<Selectable>()
        .Field("FillRect", &Slider::FillRect)
        .Field("HandleRect", &Slider::HandleRect)
        .Field("Direction", &Slider::SliderDirection)
        .Field("MinValue", &Slider::MinValue)
        .Field("MaxValue", &Slider::MaxValue)
        .Field("WholeNumbers", &Slider::WholeNumbers)
        .Field("Value", &Slider::value_);
    // An option is plain data rather than a component, hence no Base. It is described ahead of the
    // Dropdown that uses it.
    RegisterType<DropdownOption>("Engine.UI.Dropdown+OptionData")
        .Field("Text", &DropdownOption::Text)
        .Field("Image", &DropdownOption::Image);
    RegisterType<Dropdown>("Engine.UI.Dropdown")
        .Base<Selectable>()
        .Field("Options", &Dropdown::Options)
        .Field("CaptionText", &Dropdown::CaptionText)
        .Field("Value", &Dropdown::value_);
    RegisterType<ScrollRect>("Engine.UI.ScrollRect")
        .Base<Behaviour>()
        .Field("Content", &ScrollRect::Content)
        .Field("Viewport", &ScrollRect::Viewport)
        .Field("Horizontal", &ScrollRect::Horizontal)
        .Field("Vertical", &ScrollRect::Vertical)
        .Field("ScrollSensitivity", &ScrollRect::ScrollSensitivity);
}

// Members ending in Value, such as MinWidthValue, are authored without that ending, and Priority
// is authored as LayoutPriority. When a member is renamed, keep the string so that existing scenes
// still match.
void UiReflection::RegisterLayout() {
    RegisterType<LayoutElement>("Engine.UI.LayoutElement")
        .Base<Behaviour>()
        .Field("IgnoreLayout", &LayoutElement::IgnoreLayout)
        .Field("MinWidth", &LayoutElement::MinWidthValue)
        .Field("MinHeight", &LayoutElement::MinHeightValue)
        .Field("PreferredWidth", &LayoutElement::PreferredWidthValue)
        .Field("PreferredHeight", &LayoutElement::PreferredHeightValue)
        .Field("FlexibleWidth", &LayoutElement::FlexibleWidthValue)
        .Field("FlexibleHeight", &LayoutElement::FlexibleHeightValue)
        .Field("LayoutPriority", &LayoutElement::Priority);
    // The shared base carries all the authored settings. The horizontal and vertical groups below
    // add none, so in a scene they differ by type name alone.
    RegisterType<LayoutGroup>("Engine.UI.HorizontalOrVerticalLayoutGroup")
        .Base<Behaviour>()
        .Field("PaddingLeft", &LayoutGroup::PaddingLeft)
        .Field("PaddingRight", &LayoutGroup::PaddingRight)
        .Field("PaddingTop", &LayoutGroup::PaddingTop)
        .Field("PaddingBottom", &LayoutGroup::PaddingBottom)
        .Field("Spacing", &LayoutGroup::Spacing)
        .Field("ChildAlignment", &LayoutGroup::ChildAlignment)
        .Field("ChildControlWidth", &LayoutGroup::ChildControlWidth)
        .Field("ChildControlHeight", &LayoutGroup::ChildControlHeight)
        .Field("ChildForceExpandWidth", &LayoutGroup::ChildForceExpandWidth)
        .Field("ChildForceExpandHeight", &LayoutGroup::ChildForceExpandHeight);
    RegisterType<HorizontalLayoutGroup>("Engine.UI.HorizontalLayoutGroup").Base<LayoutGroup>();
    RegisterType<VerticalLayoutGroup>("Engine.UI.VerticalLayoutGroup").Base<LayoutGroup>();
    RegisterType<ContentSizeFitter>("Engine.UI.ContentSizeFitter")
        .Base<Behaviour>()
        .Field("HorizontalFit", &ContentSizeFitter::HorizontalFit)
        .Field("VerticalFit", &ContentSizeFitter::VerticalFit);
    RegisterType<AspectRatioFitter>("Engine.UI.AspectRatioFitter")
        .Base<Behaviour>()
        .Field("AspectMode", &AspectRatioFitter::Mode)
        .Field("AspectRatio", &AspectRatioFitter::AspectRatio);
}

// Describes the animator's data from the inside out: the parts come before the controller that
// lists them, and the component that plays it comes last.
void UiReflection::RegisterAnimator() {
    // DefaultValue is one number whatever the type: GetBool takes nonzero as true, and GetInteger
    // drops the fraction, so 2.7 reads as 2.
    RegisterType<WidgetAnimatorParameter>("Engine.UI.WidgetAnimatorParameter")
        .Field("Name", &WidgetAnimatorParameter::Name)
        .Field("Type", &WidgetAnimatorParameter::Type)
        .Field("DefaultValue", &WidgetAnimatorParameter::DefaultValue);
    // Target is a path from the animator's transform, or empty for its own object. Start and
    // Duration are in the state's time, which Speed scales: at Speed 2, a Duration of 1 takes half
    // a second.
    RegisterType<WidgetTween>("Engine.UI.WidgetTween")
        .Field("Target", &WidgetTween::Target)
        .Field("Property", &WidgetTween::Property)
        .Field("From", &WidgetTween::From)
        .Field("To", &WidgetTween::To)
        .Field("Start", &WidgetTween::Start)
        .Field("Duration", &WidgetTween::Duration)
        .Field("Ease", &WidgetTween::Ease);
    // Name is how transitions, DefaultState and Play find a state; of two with the same name the
    // first listed is used. A state named "Any" could not be singled out as a source, because From
    // reads that word as a wildcard.
    RegisterType<WidgetState>("Engine.UI.WidgetState")
        .Field("Name", &WidgetState::Name)
        .Field("Length", &WidgetState::Length)
        .Field("Speed", &WidgetState::Speed)
        .Field("Loop", &WidgetState::Loop)
        .Field("Tweens", &WidgetState::Tweens);
    // A condition that names an unknown parameter is false in every mode, IfNot and NotEqual
    // included.
    RegisterType<WidgetCondition>("Engine.UI.WidgetCondition")
        .Field("Parameter", &WidgetCondition::Parameter)
        .Field("Mode", &WidgetCondition::Mode)
        .Field("Threshold", &WidgetCondition::Threshold);
    // An empty From, or "Any", matches each current state except To itself. ExitTime is a multiple
    // of the state's Length: with Length 2, an ExitTime of 0.75 allows the transition from time
    // 1.5. A negative ExitTime sets no time limit, and then at least one condition is needed.
    RegisterType<WidgetTransition>("Engine.UI.WidgetTransition")
        .Field("From", &WidgetTransition::From)
        .Field("To", &WidgetTransition::To)
        .Field("Conditions", &WidgetTransition::Conditions)
        .Field("ExitTime", &WidgetTransition::ExitTime);
    // Transitions are tried in their authored order and the first one allowed is taken, so
    // specific ones belong before general ones. An empty DefaultState selects the first state.
    RegisterType<WidgetAnimatorController>("Engine.UI.WidgetAnimatorController")
        .Field("Parameters", &WidgetAnimatorController::Parameters)
        .Field("States", &WidgetAnimatorController::States)
        .Field("Transitions", &WidgetAnimatorController::Transitions)
        .Field("DefaultState", &WidgetAnimatorController::DefaultState);
    // Just the controller and the choice of clock are authored; parameter values, current state
    // and time are set up at run time.
    RegisterType<WidgetAnimator>("Engine.UI.WidgetAnimator")
        .Base<Behaviour>()
        .Field("Controller", &WidgetAnimator::Controller)
        .Field("UpdateMode", &WidgetAnimator::UpdateMode);
}

namespace {

// Initialising this constant runs the registrations, so no code has to call them. The enums go
// first because later groups have fields of those types. C++ does not fix the order against
// initialisers in other source files, so static initialisers elsewhere must not count on these
// types being registered. If this is linked from a static library, the linker may drop the object
// file, and the registrations with it, when nothing refers to it.
const bool registered = [] {
    UiReflection::RegisterEnums();
    UiReflection::RegisterWidgets();
    UiReflection::RegisterControls();
    UiReflection::RegisterLayout();
    UiReflection::RegisterAnimator();
    return true;
}();

}  // namespace

}  // namespace engine
