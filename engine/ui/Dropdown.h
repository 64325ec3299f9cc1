#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

struct DropdownOption {
    std::string Text;
    std::shared_ptr<engine::Sprite> Image;
};

// A choice among options with texts. Value is the chosen option's index;
// CaptionText shows its text. The option list opens on a click or submit
// (IsExpanded): while open, up and down move the highlighted option, submit
// chooses it and cancel or a second click closes the list. The windowed
// host draws the open list and calls ChooseOption for a picked row.
class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
public:
    std::vector<DropdownOption> Options;
    Ref<Text> CaptionText;
    Event<int> OnValueChanged;

    [[nodiscard]] int Value() const { return value_; }
    // Clamped to the options (0 with none); raises OnValueChanged on change.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Writes the chosen option's text into CaptionText.
    void RefreshShownValue();

    [[nodiscard]] bool IsExpanded() const { return expanded_; }
    [[nodiscard]] int HighlightedOption() const { return highlighted_; }
    void Show();
    void Hide();
    // Chooses an option of the open list and closes it.
    void ChooseOption(int index);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

protected:
    void Start() override;
    void OnDisable() override;

private:
    void Set(int value, bool notify);

    int value_ = 0;
    int highlighted_ = 0;
    bool expanded_ = false;
    friend struct UiReflection;
};

}  // namespace engine
