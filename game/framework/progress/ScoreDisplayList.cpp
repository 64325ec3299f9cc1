/*
 * Builds a tree of display lines once, in Start, and then only refreshes it every frame.
 * BuildContents and BuildGroupLine call each other to walk down the groups, while MakeLine copies
 * a template into the parent's box and joins the new line to the parent's items. The setup asset
 * has to be in ScoreSetup before the walk begins, because BuildContents reads it without a check.
 */
#include "game/framework/progress/ScoreDisplayList.h"

#include <algorithm>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "game/framework/progress/ScoreLine.h"
#include "game/framework/progress/ScoreLineGroup.h"
#include "game/framework/progress/ScoreManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ScoreDisplayList>("ScoreDisplayList")
        .Base<AScoreDisplayGroup>()
        .Field("TotalScore", &ScoreDisplayList::TotalScore)
        .Field("ScoreLineTemplate", &ScoreDisplayList::ScoreLineTemplate)
        .Field("GroupLineTemplate", &ScoreDisplayList::GroupLineTemplate);
    return true;
}();

}  // namespace

void ScoreDisplayList::Start() {
    ScoreSetup = Ostrel::DB::ScoreSetup::Instance();
    if (!ScoreSetup) {
        engine::Debug::LogWarningFormat("ScoreDisplayList on {0}: there is no score setup ({1})",
                                        GetGameObject().Name(),
                                        Ostrel::DB::ScoreSetup::GeneratePathToResources());
    } else if (SubitemBox) {
        // The top level counts as the group of ID 0.
        std::vector<std::int32_t> enclosing{0};
        BuildContents(0, *this, enclosing);
    }
    // Runs whether or not lines were built, so the total does not depend on the asset or on
    // SubitemBox.
    RefreshData();
}

void ScoreDisplayList::Update() {
    RefreshData();
}

void ScoreDisplayList::DisplayData(ResultPair) {
    if (engine::Text* total = TotalScore.Get()) {
        // The keeper is looked up on each refresh, so one that appears or goes away after Start is
        // followed.
        const ScoreManager* keeper = ScoreManager::Main();
        total->SetText(std::to_string(keeper ? keeper->TotalScore() : 0));
    }
}

void ScoreDisplayList::BuildContents(std::int32_t id, AScoreDisplayGroup& parent,
                                     std::vector<std::int32_t>& enclosing) {
    for (const Ostrel::DB::ScoreGroup* group : ScoreSetup->ListGroups(id)) {
        BuildGroupLine(*group, parent, enclosing);
    }
    for (const Ostrel::DB::ScoreType* type : ScoreSetup->ListTypes(id)) {
        BuildScoreLine(*type, parent);
    }
}

void ScoreDisplayList::BuildGroupLine(const Ostrel::DB::ScoreGroup& group,
                                      AScoreDisplayGroup& parent,
                                      std::vector<std::int32_t>& enclosing) {
    // The list holds the IDs on the path from the top level to the parent. With group 1 at the
    // top, group 2 under it and another entry of ID 1 under group 2, the path is 0, 1, 2 when that
    // entry arrives; 1 is found and the endless recursion stops there.
    if (std::find(enclosing.begin(), enclosing.end(), group.ID) != enclosing.end()) {
        engine::Debug::LogWarningFormat(
            "ScoreDisplayList on {0}: score group {1} encloses itself; it is shown once",
            GetGameObject().Name(), group.ID);
        return;
    }
    auto* line =
        MakeLine<ScoreLineGroup>(GroupLineTemplate, "GroupLineTemplate", "ScoreLineGroup", parent);
    // Without its line a group has no parent to offer, so everything nested under it is left out
    // as well.
    if (line == nullptr) {
        return;
    }
    line->AdoptScore(group);
    enclosing.push_back(group.ID);
    BuildContents(group.ID, *line, enclosing);
    // Taken off again so that the list stays a path: a group in a neighbouring branch is not
    // mistaken for an enclosing one.
    enclosing.pop_back();
}

void ScoreDisplayList::BuildScoreLine(const Ostrel::DB::ScoreType& type,
                                      AScoreDisplayGroup& parent) {
    if (auto* line =
            MakeLine<ScoreLine>(ScoreLineTemplate, "ScoreLineTemplate", "ScoreLine", parent)) {
        line->AdoptScore(type);
    }
}

// Defined in this file rather than the header, which is enough because the calls that instantiate
// it are here too.
template <class T>
T* ScoreDisplayList::MakeLine(const std::shared_ptr<engine::Template>& line, const char* field,
                              const char* typeName, AScoreDisplayGroup& parent) {
    if (!line) {
        engine::Debug::LogWarningFormat("ScoreDisplayList on {0}: {1} is not set",
                                        GetGameObject().Name(), field);
        return nullptr;
    }
    // A parent without a box of its own takes the lines directly under its own object.
    engine::Transform& box = parent.SubitemBox ? parent.SubitemBox->GetTransform()
                                               : parent.GetGameObject().GetTransform();
    engine::GameObject& copy = engine::Instantiate(*line, &box);
    T* item = copy.GetComponent<T>();
    if (item == nullptr) {
        engine::Debug::LogWarningFormat("ScoreDisplayList on {0}: {1} ({2}) carries no {3}",
                                        GetGameObject().Name(), field, line->Path(), typeName);
        // The copy already sits in the parent's box, so it has to be destroyed or it would stay
        // there as a line that nothing refreshes.
        copy.GetWorld().Destroy(&copy);
        return nullptr;
    }
    parent.AppendSubitem(*item);
    return item;
}
