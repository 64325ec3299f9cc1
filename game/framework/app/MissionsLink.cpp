/*
 * Keeps the level's mission runner as a component reference and casts it to its interface on each
 * request, so callers must accept null.
 */
#include "game/framework/app/MissionsLink.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

void MissionsLink::RegisterQuestRunner(engine::Component& runner) {
    if (dynamic_cast<IQuestRunner*>(&runner) == nullptr) {
        engine::Debug::LogErrorFormat("{0}: only a mission runner can be registered",
                                      runner.GetGameObject().Name());
        return;
    }
    // Replaces an earlier runner; a refused component leaves that one in place.
    runner_ = engine::Ref<engine::Component>(&runner);
}

IQuestRunner* MissionsLink::QuestRunner() {
    return dynamic_cast<IQuestRunner*>(runner_.Get());
}

bool MissionsLink::QuestTreeChanged() {
    const IQuestRunner* runner = QuestRunner();
    return runner != nullptr && runner->HasQuestTreeChanged();
}
