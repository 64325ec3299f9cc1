// The guard voice's periodic checks and its two-guard conversations.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/security/SecurityManager.h"
#include "game/ai/voice/AudioSystem.h"
#include "game/ai/voice/GuardVoice.h"
#include "game/characters/character/CharacterController.h"

bool GuardVoice::OnPatrol() const {
    const AIGuardController* ai = ai_.Get();
    return ai == nullptr || ai->idle();
}

bool GuardVoice::StandingStill() const {
    const Ostrel::CharacterController* control = control_.Get();
    return control == nullptr || control->idle();
}

const char* GuardVoice::IdlePhrase() const {
    return voiceType == VoiceType::PEPPY ? PEPPY_IDLE_PHRASE : TIRED_IDLE_PHRASE;
}

void GuardVoice::CheckDanger() {
    const SecurityManager* security = SecurityManager::Instance();
    // Without a security manager the alert is 0, which reads as a fall after any earlier rise.
    const float alert = security != nullptr ? security->AlertLevel : 0.0f;
    int level = 0;
    // Relies on ascending thresholds. With 0.2, 0.5 and 0.8, an alert of 0.6 gives level 2, and a
    // jump there from 0 says only the 0.5 phrase. An alert equal to a threshold has not passed it.
    while (level < static_cast<int>(dangerPhrases.size()) &&
           dangerPhrases[static_cast<std::size_t>(level)].threshold < alert) {
        ++level;
    }
    if (level > lastDangerLevel) {
        PlayVoice(dangerPhrases[static_cast<std::size_t>(level - 1)].phrase, false);
    } else if (level < lastDangerLevel) {
        AudioSystem::ReArmNoiseReaction();
    }
    // Stored even when PlayVoice dropped the phrase, so a missed rise is not made up later; the
    // level must fall and rise again.
    lastDangerLevel = level;
}

void GuardVoice::CheckTrouble() {
    // The countdown keeps falling on patrol, so the first check off patrol
    // speaks at once; held at 0 there, which changes nothing else.
    troubleDelay = std::max(troubleDelay - checkPeriod, 0.0f);
    if (troubleDelay <= 0.0f && !OnPatrol()) {
        // Restarted whether or not the phrase gets through. With a duration of 5 and a period of
        // 1, the next attempt comes on the fifth check.
        troubleDelay = troubleDuration;
        PlayVoice(TROUBLE_PHRASE, false);
    }
}

void GuardVoice::CheckIdle() {
    if (dialogInitiator && !Speaking()) {
        // The initiator's line has ended, and with it the conversation.
        EndConversation();
    }
    if (OnPatrol()) {
        currentIdle += checkPeriod;
    } else {
        currentIdle = 0.0f;
        if (InConversation()) {
            ShutTheFuckUp();
        }
    }
    // With idleDuration 5 and checkPeriod 1, the sixth check on patrol is the first to pass. The
    // count also grows during a conversation, so after a long one the guard may speak at once.
    if (currentIdle <= idleDuration || InConversation()) {
        return;
    }
    currentIdle = 0.0f;
    const std::vector<GuardVoice*> candidates = DialogCandidates();
    if (candidates.empty() || !StandingStill() || Speaking()) {
        PlayVoice(IdlePhrase(), false);
        return;
    }
    // Candidates may be busy, as DialogCandidates does not test for that. If all are, nothing is
    // said and the reset above imposes another full wait.
    for (GuardVoice* candidate : candidates) {
        if (!candidate->Speaking() && !candidate->InConversation()) {
            StartConversation(*candidate);
            return;
        }
    }
}

std::vector<GuardVoice*> GuardVoice::DialogCandidates() const {
    std::vector<GuardVoice*> found;
    const engine::LayerMask mask = engine::LayerMask::GetMask({"Interaction"});
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(GetTransform().Position(), dialogDistance, mask)) {
        GuardVoice* other = collider->GetGameObject().GetComponent<GuardVoice>();
        // A guard with several colliders in range would otherwise be listed more than once.
        if (other == nullptr || other == this || !other->IsActiveAndEnabled() ||
            std::find(found.begin(), found.end(), other) != found.end()) {
            continue;
        }
        if (other->OnPatrol() && other->StandingStill()) {
            found.push_back(other);
        }
    }
    return found;
}

void GuardVoice::StartConversation(GuardVoice& partner) {
    auto conversation = std::make_shared<Conversation>();
    conversation->initiator = engine::Ref<GuardVoice>(this);
    conversation->partner = engine::Ref<GuardVoice>(&partner);
    // Has to come before conversation_ is set, because PlayVoice drops unimportant phrases inside
    // a conversation. If nothing plays, the next CheckIdle finds the initiator silent and ends the
    // conversation.
    PlayVoice(DIALOG_PHRASE, false);
    dialogInitiator = true;
    conversation_ = conversation;
    partner.conversation_ = conversation;
}
