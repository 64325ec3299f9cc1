/*
 * Turns messages and timed checks into a guard's phrases and keeps the record that two talking
 * guards share. Event messages ask for important phrases and the periodic checks for unimportant
 * ones; both go through PlayVoice, which decides whether the phrase is dropped, cuts off the
 * current one or simply plays. Begin has to run before anything uses voiceSrc_ or the sorted
 * danger phrases, so Start and PlayVoice both call it. A conversation is one record held by both
 * guards, and ending it from either side clears it on both.
 */
#include "game/ai/voice/GuardVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Random.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/voice/AudioSystem.h"
#include "game/ai/voice/StoryDialogue.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/audio/SoundPlayer.h"
#include "game/framework/core/GlobalEvents.h"

namespace {

// The numbers repeat the values of VoiceType and have to change together with them.
const bool kRegistered = [] {
    engine::RegisterEnum<VoiceType>("VoiceType", {{"TIRED", 0}, {"PEPPY", 1}, {"RANDOM", 2}});
    engine::RegisterType<DangerPhrase>("DangerPhrase")
        .Field("threshold", &DangerPhrase::threshold)
        .Field("phrase", &DangerPhrase::phrase);
    engine::RegisterType<GuardVoice>("GuardVoice")
        .Base<engine::Behaviour>()
        .Field("voiceType", &GuardVoice::voiceType)
        .Field("idleDuration", &GuardVoice::idleDuration)
        .Field("troubleDuration", &GuardVoice::troubleDuration)
        .Field("dialogDistance", &GuardVoice::dialogDistance)
        .Field("checkPeriod", &GuardVoice::checkPeriod)
        .Field("dangerPhrases", &GuardVoice::dangerPhrases);
    return true;
}();

// Replaces a field that is not a positive number by its default, with a
// warning naming the guard and the field.
void KeepPositive(float& value, float fallback, const std::string& guard, const char* field) {
    // NaN already fails the comparison; isfinite is there for positive infinity, which would pass
    // it and, as checkPeriod, make a wait that never ends.
    if (std::isfinite(value) && value > 0.0f) {
        return;
    }
    engine::Debug::LogWarningFormat("GuardVoice '{0}': {1} must be a positive number; {2} is used",
                                    guard, field, fallback);
    value = fallback;
}

}  // namespace

void GuardVoice::Start() {
    // Comes before the routine, because CheckRoutine reads the corrected checkPeriod and
    // CheckDanger counts on sorted thresholds.
    Begin();
    if (auto* hub = Ostrel::Events::GlobalEvents::Instance()) {
        AudioSystem::Subscribe(*hub);
    }
    StartRoutine(CheckRoutine());
}

void GuardVoice::OnDestroy() {
    // The partner holds the same record, so it is released here too instead of keeping a
    // conversation with a destroyed guard.
    EndConversation();
}

void GuardVoice::CheckFields() {
    const std::string& name = GetGameObject().Name();
    KeepPositive(idleDuration, 5.0f, name, "idleDuration");
    KeepPositive(troubleDuration, 5.0f, name, "troubleDuration");
    KeepPositive(dialogDistance, 2.0f, name, "dialogDistance");
    KeepPositive(checkPeriod, 1.0f, name, "checkPeriod");
    // A NaN threshold would break the ordering that the sort in Begin requires, so these entries
    // must be gone before it runs.
    const auto bad = [](const DangerPhrase& entry) { return !std::isfinite(entry.threshold); };
    if (std::any_of(dangerPhrases.begin(), dangerPhrases.end(), bad)) {
        engine::Debug::LogWarningFormat(
            "GuardVoice '{0}': a dangerPhrases threshold is not a number; that entry is left out",
            name);
        std::erase_if(dangerPhrases, bad);
    }
    if (voiceType != VoiceType::TIRED && voiceType != VoiceType::PEPPY &&
        voiceType != VoiceType::RANDOM) {
        engine::Debug::LogWarningFormat(
            "GuardVoice '{0}': voiceType {1} is unknown; RANDOM is used", name,
            static_cast<int>(voiceType));
        voiceType = VoiceType::RANDOM;
    }
}

void GuardVoice::Begin() {
    // A message can reach PlayVoice before Start runs, so either may come first; a second pass
    // would create another voice object.
    if (begun_) {
        return;
    }
    begun_ = true;
    engine::GameObject& self = GetGameObject();
    ai_ = engine::Ref<AIGuardController>(GetComponent<AIGuardController>());
    control_ =
        engine::Ref<Ostrel::CharacterController>(GetComponent<Ostrel::CharacterController>());
    if (!ai_) {
        engine::Debug::LogWarningFormat(
            "GuardVoice '{0}': no AIGuardController on the object; the guard counts as on patrol",
            self.Name());
    }
    if (!control_) {
        engine::Debug::LogWarningFormat(
            "GuardVoice '{0}': no CharacterController on the object; the guard counts as alive "
            "and standing still",
            self.Name());
    }
    engine::GameObject& src = self.GetWorld().CreateGameObject(VOICE_SRC, self.GetScene());
    // The source sits at the guard's own origin and moves with it, so phrases are heard from where
    // the guard is.
    src.GetTransform().SetParent(&self.GetTransform(), false);
    src.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    voiceSrc_ = engine::Ref<engine::GameObject>(&src);
    CheckFields();
    // Stable, so entries with equal thresholds keep their authored order and the last of them is
    // the one spoken: with "a" and "b" both at 0.5, an alert of 0.6 gives level 2 and says "b".
    std::stable_sort(
        dangerPhrases.begin(), dangerPhrases.end(),
        [](const DangerPhrase& a, const DangerPhrase& b) { return a.threshold < b.threshold; });
    // Settled once, after CheckFields may have set RANDOM itself, so the guard keeps one idle
    // phrase and IdlePhrase need only tell PEPPY from the rest.
    if (voiceType == VoiceType::RANDOM) {
        voiceType = engine::Random::Shared().Range(0, 2) == 0 ? VoiceType::TIRED : VoiceType::PEPPY;
    }
}

engine::Routine GuardVoice::CheckRoutine() {
    co_await engine::WaitForSeconds(checkPeriod * engine::Random::Shared().Value());
    for (;;) {
        // The order is a priority: once Speaking sees a phrase started by an earlier check,
        // PlayVoice drops those of the later ones.
        CheckDanger();
        CheckTrouble();
        CheckIdle();
        // CheckTrouble and CheckIdle count time in steps of checkPeriod instead of measuring it,
        // so this wait has to be the same length.
        co_await engine::WaitForSeconds(checkPeriod);
    }
}

bool GuardVoice::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
    static const engine::MessageTable<GuardVoice> table{
        {"OnDeathEvent", &GuardVoice::OnDeathEvent},
        {"OnAttackEvent", &GuardVoice::OnAttackEvent},
        {"OnNoiseEvent", &GuardVoice::OnNoiseEvent},
        {"OnSawEvent", &GuardVoice::OnSawEvent},
        {"OnEnemyFindEvent", &GuardVoice::OnEnemyFindEvent},
        {"OnBodyCheckEvent", &GuardVoice::OnBodyCheckEvent},
        {"OnCommandCheckEvent", &GuardVoice::OnCommandCheckEvent}};
    // The base class sees only the names this table does not handle.
    return table.Dispatch(*this, name, arg) || engine::Behaviour::ReceiveMessage(name, arg);
}

void GuardVoice::OnDeathEvent() {
    // Done before the silent-kill test, so a silent kill still cuts off whatever the guard was
    // saying.
    ShutTheFuckUp();
    if (control_ && control_->IsSilentKill) {
        return;
    }
    // PlayVoice refuses a dead character, so this phrase is heard only if control_ does not yet
    // report death when the message arrives.
    PlayVoice(DEATH_PHRASE, true);
}

bool GuardVoice::Dead() const {
    return control_ && control_->IsDead();
}

void GuardVoice::PlayVoice(std::string_view phrase, bool important) {
    Begin();
    if (InConversation() || Speaking()) {
        if (!important) {
            return;
        }
        ShutTheFuckUp();
    }
    engine::GameObject* src = voiceSrc_.Get();
    // Tested after the silencing above, so an important phrase that arrives during a story
    // dialogue still cuts off the current one, although nothing replaces it.
    if (Dead() || StoryDialogue::IsRunning() || src == nullptr) {
        return;
    }
    SoundManager::PlayPhrase(*src, BUNDLE, phrase, true);
    // Phrases that were dropped returned earlier, so they change neither the last phrase nor the
    // count.
    lastPhrase_ = std::string(phrase);
    ++phrasesSaid_;
    // Numbered, so that the log never folds two phrases into one repeated line.
    engine::Debug::LogDebugFormat("Voice: {0} says \"{1}\" (phrase {2})", GetGameObject().Name(),
                                  phrase, phrasesSaid_);
}

void GuardVoice::ShutTheFuckUp() {
    if (engine::GameObject* src = voiceSrc_.Get()) {
        for (SoundPlayer* player : src->GetComponentsInChildren<SoundPlayer>(true)) {
            // A player that is already fading is left alone, so repeated calls do not ask for a
            // new fade.
            if (player->isPlaying() && !player->HasPendingFadeOut()) {
                player->Stop(kShutUpFade);
            }
        }
    }
    // Releases the partner but does not silence it: when the partner of a conversation is the one
    // cut off, the initiator's line plays on.
    EndConversation();
}

bool GuardVoice::Speaking() const {
    const engine::GameObject* src = voiceSrc_.Get();
    if (src == nullptr) {
        return false;
    }
    for (const SoundPlayer* player : src->GetComponentsInChildren<SoundPlayer>(true)) {
        // A locked player counts even while it is not playing. A fading one that is not locked
        // does not, so a new phrase may start over the tail of the old.
        if (player->isLocked || (player->isPlaying() && !player->HasPendingFadeOut())) {
            return true;
        }
    }
    return false;
}

GuardVoice* GuardVoice::DialogPartner() const {
    if (!conversation_) {
        return nullptr;
    }
    GuardVoice* initiator = conversation_->initiator.Get();
    GuardVoice* partner = conversation_->partner.Get();
    // If either guard is gone the conversation counts as over, even though conversation_ still
    // holds the record.
    if (initiator == nullptr || partner == nullptr) {
        return nullptr;
    }
    return initiator == this ? partner : initiator;
}

bool GuardVoice::InConversation() const {
    return DialogPartner() != nullptr;
}

void GuardVoice::EndConversation() {
    if (!conversation_) {
        return;
    }
    // The copy keeps the record available for comparison after the loop has reset this guard's own
    // pointer.
    const std::shared_ptr<Conversation> ending = conversation_;
    for (GuardVoice* side : {ending->initiator.Get(), ending->partner.Get()}) {
        // A side that has since joined another conversation holds a different record and is left
        // in it.
        if (side != nullptr && side->conversation_ == ending) {
            side->conversation_.reset();
            side->dialogInitiator = false;
        }
    }
    // The loop skips a side whose reference no longer resolves, so this guard is cleared here
    // regardless.
    conversation_.reset();
    dialogInitiator = false;
}
