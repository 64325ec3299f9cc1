/*
 * Gathers the framework's link objects, which live as static members of many classes, into a list
 * of base-class pointers and hands it to SeamBase for logging. The list is built anew on each call
 * and holds no state; nothing here fills or calls a seam.
 */
#include "game/framework/app/FrameworkSeams.h"

#include "game/framework/app/InterfaceLink.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/audio/IAudioCharacter.h"
#include "game/framework/audio/INoiseEmitter.h"
#include "game/framework/audio/IRoomMap.h"
#include "game/framework/audio/PhraseSource.h"
#include "game/framework/core/LineIntersectionLink.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/progress/AchivementsManager.h"
#include "game/framework/save/ComponentSerializer.h"

// A new seam has to be added here by hand: one left out still compiles but is absent from the
// unfilled-seam log. The pointers don't own their targets.
std::vector<const SeamBase*> FrameworkSeams::All() {
    return {
        &LineIntersectionLink::Test,
        &LocalPlayerLink::Player,
        &LocalPlayerLink::SnapCameraToTarget,
        &MissionsLink::LevelsManagerInstance,
        &MissionsLink::IsLastLevel,
        &MissionsLink::MakeLevelData,
        &MissionsLink::SaveQuestState,
        &MissionsLink::LoadQuestState,
        &MissionsLink::AddNotification,
        &MissionsLink::QuestRunner,
        &InterfaceLink::ModalDialogActive,
        &InterfaceLink::InitializeSettings,
        &InterfaceLink::MainMixer,
        &InterfaceLink::SetSelectionFrameActive,
        &InterfaceLink::PanelSwitcher,
        &Ostrel::GameSave::ComponentSerializer::QuestState,
        &AchivementsManager::ObjectivesSource,
        &IRoomMap::Link,
        &INoiseEmitter::Link,
        &IAudioCharacter::LocalPlayerLink,
        &PhraseSource::Finder,
    };
}

void FrameworkSeams::LogUnfilled() {
    SeamBase::LogUnfilled(All());
}
