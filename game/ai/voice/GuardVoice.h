#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/core/Message.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Ostrel {
class CharacterController;
}
class AIGuardController;

// Which idle phrase a guard mutters.
enum class VoiceType : std::int32_t { TIRED = 0, PEPPY = 1, RANDOM = 2 };

// A phrase for an alert level: said when the shown alert level rises past
// `threshold` (0..1).
struct DangerPhrase {
    float threshold = 0.0f;
    std::string phrase;
};

// A guard's voice: it chooses and plays the guard's barks, phrases of the
// bundle "GuardVoice" played 3D through the sound manager on players put
// under the child object "VoiceSrc".
//
// Messages by name (no receiver required): "OnDeathEvent" silences the
// guard and, unless the kill was silent, says "death"; "OnAttackEvent",
// "OnNoiseEvent", "OnSawEvent", "OnEnemyFindEvent", "OnBodyCheckEvent" and
// "OnCommandCheckEvent" say "attack", "noise", "saw", "lost_player",
// "check_body" and "check_command". All of these are important.
//
// Every checkPeriod seconds of scaled time (the first check after a random
// part of one period, so guards do not speak in step) it runs, in order:
// - the danger check: the number of leading entries of dangerPhrases (sorted
//   by threshold when the voice begins) below the security manager's shown
//   alert level; a rise says the highest phrase passed, a fall re-arms it
//   (and the cues' noise reaction);
// - the trouble check: "trouble" every troubleDuration seconds while the
//   guard is off patrol;
// - the idle check: after more than idleDuration seconds on patrol, a
//   conversation with a guard standing still on patrol within dialogDistance
//   (found by its collider on the layer "Interaction"), or else the guard's
//   idle phrase.
// All of these are unimportant.
//
// An unimportant phrase is dropped while the guard speaks (a player under
// "VoiceSrc" still plays it) or takes part in a conversation; an important
// one silences the guard first (a short fade) and ends its conversation.
// Nothing is said by a dead character or while a story dialogue runs
// (StoryDialogue). Each phrase said is logged at debug level as
// "Voice: <guard> says \"<phrase>\" (phrase <n>)", n counting this voice's
// phrases from 1.
//
// Authored type "GuardVoice"; fields "voiceType", "idleDuration",
// "troubleDuration", "dialogDistance", "checkPeriod" (seconds and metres;
// a value that is not positive is a warning naming the guard and the
// field, and the default is used) and "dangerPhrases" (records "threshold",
// "phrase"; a threshold that is not a number is a warning and the entry is
// left out). It needs the guard's AIGuardController and CharacterController
// on its object; without the controller it counts as on patrol, without the
// character as standing still and alive (each a warning when it begins).
// Main thread only.
class GuardVoice final : public engine::Behaviour, public engine::LiveInstance<GuardVoice> {
public:
    static constexpr const char* BUNDLE = "GuardVoice";
    static constexpr const char* VOICE_SRC = "VoiceSrc";
    static constexpr const char* DEATH_PHRASE = "death";
    static constexpr const char* PEPPY_IDLE_PHRASE = "peppy_idle";
    static constexpr const char* TIRED_IDLE_PHRASE = "tired_idle";
    static constexpr const char* TROUBLE_PHRASE = "trouble";
    static constexpr const char* DIALOG_PHRASE = "dialog";
    static constexpr const char* ATTACK_PHRASE = "attack";
    static constexpr const char* NOISE_PHRASE = "noise";
    static constexpr const char* SAW_PHRASE = "saw";
    static constexpr const char* ENEMY_LOST_PHRASE = "lost_player";
    static constexpr const char* CHECK_BODY_PHRASE = "check_body";
    static constexpr const char* CHECK_COMMAND_PHRASE = "check_command";
    // The fade clock of a phrase cut short (SoundPlayer::Stop).
    static constexpr float kShutUpFade = 0.3f;

    VoiceType voiceType = VoiceType::RANDOM;
    float idleDuration = 5.0f;
    float troubleDuration = 5.0f;
    float dialogDistance = 2.0f;
    float checkPeriod = 1.0f;
    std::vector<DangerPhrase> dangerPhrases;

    // ---- state, read by tests and the subtitles ----
    int lastDangerLevel = 0;
    float troubleDelay = 0.0f;
    float currentIdle = 0.0f;
    bool dialogInitiator = false;

    // Plays `phrase` of the bundle for this guard (see the class comment).
    void PlayVoice(std::string_view phrase, bool important);
    // Fades out every phrase playing under "VoiceSrc" and ends the guard's
    // conversation.
    void ShutTheFuckUp();

    // A player under "VoiceSrc" still plays a phrase (and is not fading out).
    [[nodiscard]] bool Speaking() const;
    // The guard takes part in a conversation whose partner still lives.
    [[nodiscard]] bool InConversation() const;
    // The other guard of the conversation; null outside one.
    [[nodiscard]] GuardVoice* DialogPartner() const;
    // Ends the guard's conversation for both guards (nothing outside one).
    void EndConversation();

    // On patrol: the guard controller's state is Patrol.
    [[nodiscard]] bool OnPatrol() const;
    // The character stands still (no velocity, no turning, not in battle mode).
    [[nodiscard]] bool StandingStill() const;

    // The checks, in the order the routine runs them.
    void CheckDanger();
    void CheckTrouble();
    void CheckIdle();

    // "VoiceSrc"; null before the voice began.
    [[nodiscard]] engine::GameObject* VoiceSrc() const { return voiceSrc_.Get(); }
    // The phrase said last; empty before the first.
    [[nodiscard]] const std::string& LastPhrase() const { return lastPhrase_; }
    // How many phrases this voice has said.
    [[nodiscard]] int PhrasesSaid() const { return phrasesSaid_; }

    bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct Conversation {
        engine::Ref<GuardVoice> initiator;
        engine::Ref<GuardVoice> partner;
    };

    // Finds the parts, makes "VoiceSrc", sorts the danger phrases and fixes
    // the voice type; once.
    void Begin();
    void CheckFields();
    engine::Routine CheckRoutine();

    void OnDeathEvent();
    void OnAttackEvent() { PlayVoice(ATTACK_PHRASE, true); }
    void OnNoiseEvent() { PlayVoice(NOISE_PHRASE, true); }
    void OnSawEvent() { PlayVoice(SAW_PHRASE, true); }
    void OnEnemyFindEvent() { PlayVoice(ENEMY_LOST_PHRASE, true); }
    void OnBodyCheckEvent() { PlayVoice(CHECK_BODY_PHRASE, true); }
    void OnCommandCheckEvent() { PlayVoice(CHECK_COMMAND_PHRASE, true); }

    [[nodiscard]] bool Dead() const;
    [[nodiscard]] const char* IdlePhrase() const;
    // Guards that could talk with this one now, nearest collider order.
    [[nodiscard]] std::vector<GuardVoice*> DialogCandidates() const;
    void StartConversation(GuardVoice& partner);

    engine::Ref<AIGuardController> ai_;
    engine::Ref<Ostrel::CharacterController> control_;
    engine::Ref<engine::GameObject> voiceSrc_;
    std::shared_ptr<Conversation> conversation_;
    std::string lastPhrase_;
    int phrasesSaid_ = 0;
    bool begun_ = false;
};
