/*
 * Keeps a chosen index, its caption and an open or closed option list in step. Changes of value go
 * through Set, which clamps, refreshes the caption and then notifies if asked. Clicks and submits
 * open the list through Show; moves shift only the highlight until a submit hands it to
 * ChooseOption.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Text.h"

namespace engine {

void Dropdown::Start() {
    // Clamps the stored index to the options present at start and fills the caption without
    // raising the event.
    Set(value_, false);
}

void Dropdown::OnDisable() {
    expanded_ = false;
    Selectable::OnDisable();
}

void Dropdown::Set(int value, bool notify) {
    const int count = static_cast<int>(Options.size());
    const int v = count == 0 ? 0 : std::clamp(value, 0, count - 1);
    const bool changed = v != value_;
    value_ = v;
    // Refreshed before the event, so listeners already see the new caption, and refreshed even
    // when the index is unchanged, since the option's text may differ.
    RefreshShownValue();
    if (changed && notify) {
        OnValueChanged.Invoke(v);
    }
}

void Dropdown::SetValue(int value) {
    Set(value, true);
}

void Dropdown::SetValueWithoutNotify(int value) {
    Set(value, false);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
        Options.push_back({t, nullptr});
    }
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    Options.clear();
    // Reset directly, so clearing the options does not raise OnValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = CaptionText.Get()) {
        const bool has = value_ >= 0 && value_ < static_cast<int>(Options.size());
        caption->SetText(has ? Options[static_cast<std::size_t>(value_)].Text : std::string());
    }
}

void Dropdown::Show() {
    if (!IsActiveAndEnabled() || !IsInteractable() || Options.empty()) {
        return;
    }
    expanded_ = true;
    highlighted_ = value_;
}

void Dropdown::Hide() {
    expanded_ = false;
}

void Dropdown::ChooseOption(int index) {
    if (!expanded_) {
        return;
    }
    // Out-of-range rows are clamped: index 7 of three options chooses 2.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    expanded_ ? Hide() : Show();
}

void Dropdown::OnSubmit(BaseEventData&) {
    if (expanded_) {
        ChooseOption(highlighted_);
    } else {
        Show();
    }
}

void Dropdown::OnCancel(BaseEventData&) {
    Hide();
}

void Dropdown::OnMove(AxisEventData& eventData) {
    if (!expanded_) {
        Selectable::OnMove(eventData);
        return;
    }
    const int count = static_cast<int>(Options.size());
    if (eventData.moveDir == MoveDirection::Up) {
        highlighted_ = std::max(0, highlighted_ - 1);
    } else if (eventData.moveDir == MoveDirection::Down) {
        highlighted_ = std::min(count - 1, highlighted_ + 1);
    }
    // An open list uses up sideways moves too, so they do not reach the base class's handling.
    eventData.Use();
}

}  // namespace engine
