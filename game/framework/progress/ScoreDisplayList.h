#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/framework/config/ScoreSetup.h"
#include "game/framework/progress/AScoreDisplayGroup.h"

class ScoreLine;
class ScoreLineGroup;

// The score display: when it starts it builds, from the ScoreSetup asset, a
// group line for every group and a score line for every score type, nested
// as the asset's IDs say (top-level groups first, then top-level types;
// inside a group its groups, then its types). Every frame it refreshes the
// lines and shows the score keeper's total in TotalScore.
//
// Lines are copies of the two templates, whose roots carry a ScoreLine and a
// ScoreLineGroup. Nothing is built without SubitemBox. A type whose GroupID
// names no group, or a group whose parentID names no group, gets no line. A
// missing asset or template, a template without the right line on its root,
// and a group that would enclose itself (a group of ID 0, or one whose ID is
// already among the groups around it) are warnings naming them; those lines
// are left out and the rest is built.
class ScoreDisplayList final : public AScoreDisplayGroup {
public:
    engine::Ref<engine::Text> TotalScore;
    std::shared_ptr<engine::Template> ScoreLineTemplate;
    std::shared_ptr<engine::Template> GroupLineTemplate;
    // The asset the lines were built from, taken when the list starts.
    std::shared_ptr<Ostrel::DB::ScoreSetup> ScoreSetup;

    // Shows the keeper's total as a decimal number (0 without a keeper): the
    // list's own sum of its lines is not shown.
    void DisplayData(ResultPair data) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    void Update() override;

private:
    void BuildGroupLine(const Ostrel::DB::ScoreGroup& group, AScoreDisplayGroup& parent,
                        std::vector<std::int32_t>& enclosing);
    void BuildScoreLine(const Ostrel::DB::ScoreType& type, AScoreDisplayGroup& parent);
    // Group lines, then score lines, of the entries under `id`.
    void BuildContents(std::int32_t id, AScoreDisplayGroup& parent,
                       std::vector<std::int32_t>& enclosing);
    // A copy of `line` under `parent`'s box with a T on its root, or null
    // (the copy is destroyed) with a warning.
    template <class T>
    T* MakeLine(const std::shared_ptr<engine::Template>& line, const char* field,
                const char* typeName, AScoreDisplayGroup& parent);
};
