// A guard's voice: the danger phrases over the alert level, the idle phrase
// of its type, two-guard conversations, important phrases cutting in and
// unimportant ones dropped, death, trouble off patrol and the story dialogue
// that keeps guards quiet.

#include "game/ai/voice/GuardVoice.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "game/missions/dialogue/DialogueWidget.h"
#include "tests/game/ai/VoiceTestSupport.h"

namespace voice_test {
namespace {

using character_test::FramesIn;
using character_test::kFrame;
using Ostrel::CharacterController;

// Pairs one guard's name with each phrase, in order, to build the list that a test compares with
// TakeSaid(). An empty phrase list gives an empty result, which is how a step that expects silence
// is written.
std::vector<Said> SaidBy(const std::string& guard, const std::vector<std::string>& phrases) {
    std::vector<Said> said;
    for (const std::string& phrase : phrases) {
        said.push_back({guard, phrase});
    }
    return said;
}

TEST_F(VoiceFixture, DangerPhrasesSayTheHighestThresholdPassedOnEachRise) {
    GuardVoice& voice = MakeVoice({2, 0, 2}, "Guard");
    // Far longer than the roughly 30 simulated seconds of this test, so idle phrases cannot mix
    // with the danger phrases being counted.
    voice.idleDuration = 1000;
    // Authored out of order: the voice sorts them when it begins.
    voice.dangerPhrases = {{0.8f, "high"}, {0.2f, "low"}, {0.5f, "mid"}};
    // A control guard that hears the same alert but has no danger phrases. Since the lists below
    // are compared whole, one word from it would fail a step.
    GuardVoice& silent = MakeVoice({9, 0, 9}, "Silent");
    silent.idleDuration = 1000;
    // Lets the voices begin and run their first checks at the starting alert, so the first step is
    // measured as a rise from there.
    Seconds(2);
    ASSERT_TRUE(TakeSaid().empty());

    struct Step {
        float alert;
        std::vector<std::string> said;
        const char* why;
    };
    // Each step starts from the alert the previous one left, so the order matters. Thresholds are
    // strict: 0.6 passes 0.2 and 0.5 and says just "mid", while 0.5 itself counts as having passed
    // 0.2 alone. That is why the following 0.55 is a new rise past "mid".
    const std::vector<Step> steps = {
        {0.6f, {"mid"}, "0 to 0.6 within one period: only the highest threshold passed"},
        {0.6f, {}, "no rise, nothing"},
        {0.3f, {}, "a fall says nothing"},
        {0.6f, {"mid"}, "a rise after the fall speaks again"},
        {0.85f, {"high"}, "the next threshold"},
        {0.5f, {}, "0.5 is not past its own threshold: a fall to one passed"},
        {0.55f, {"mid"}, "past 0.5 again"},
        {0.2f, {}, "none passed"},
        {0.21f, {"low"}, "just past the lowest"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        SetAlert(step.alert);
        // Three seconds hold the level over several checks, so a phrase repeated while the alert
        // stays put would show up as an extra entry.
        Seconds(3);
        EXPECT_EQ(TakeSaid(), SaidBy("Guard", step.said)) << "alert " << step.alert;
    }
    // The sort is visible in the public field: "low" was authored second and is now first, so
    // thresholds run upwards.
    EXPECT_EQ(voice.dangerPhrases.front().phrase, "low");
    EXPECT_EQ(silent.PhrasesSaid(), 0) << "no danger phrases: the danger check is silent";
}

// The guards stand seven metres apart, too far to pair up for a conversation, which would replace
// the idle phrases expected here.
TEST_F(VoiceFixture, AGuardMuttersOnlyTheIdlePhraseOfItsTypeAfterMoreThanItsIdleTime) {
    struct Case {
        const char* guard;
        VoiceType type;
        engine::Vector3 at;
    };
    const std::vector<Case> cases = {
        {"Tired", VoiceType::TIRED, {2, 0, 2}},
        {"Peppy", VoiceType::PEPPY, {9, 0, 2}},
        {"Random", VoiceType::RANDOM, {16, 0, 2}},
    };
    // Kept in the same order as `cases`, because the final loop uses one index for both.
    std::vector<GuardVoice*> voices;
    for (const Case& c : cases) {
        voices.push_back(&MakeVoice(c.at, c.guard, c.type));
    }
    // RANDOM is replaced by a concrete type during this first frame, so the type has to be read
    // after it and before any phrase is due.
    Frames(1);
    const VoiceType resolved = voices[2]->voiceType;
    ASSERT_NE(resolved, VoiceType::RANDOM) << "RANDOM resolves when the voice begins";
    Seconds(5);
    EXPECT_TRUE(TakeSaid().empty()) << "five checks are not more than five seconds";
    // This brings the run to about 14 seconds. The first phrase comes at the sixth one-second
    // check and the second about six seconds later; a third would need about 18.
    Seconds(9);
    const std::vector<Said> said = TakeSaid();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The third guard's type is drawn at run time, so its expected phrase follows from the
        // resolved type and not from the table.
        const VoiceType type = i == 2 ? resolved : cases[i].type;
        const std::string idle = type == VoiceType::PEPPY ? "peppy_idle" : "tired_idle";
        std::vector<std::string> phrases;
        // The three guards speak into one shared list, so it is split by name before comparing.
        for (const Said& s : said) {
            if (s.guard == cases[i].guard) {
                phrases.push_back(s.phrase);
            }
        }
        // Two copies of the phrase check the count as well as the wording: a missing, extra or
        // foreign phrase fails.
        EXPECT_EQ(phrases, std::vector<std::string>(2, idle)) << cases[i].guard;
        EXPECT_EQ(voices[i]->voiceType, type) << cases[i].guard << " keeps its type";
    }
}

TEST_F(VoiceFixture, TwoIdleGuardsTalkAfterMoreThanFiveSecondsAndLeaveAThirdOut) {
    // Long enough that the third guard's check, awaited for at most 1.5 s below, falls while the
    // pair is still talking.
    PhraseLengths()["dialog"] = 2.5f;
    GuardVoice& a = MakeVoice({2, 0, 2}, "A");
    GuardVoice& b = MakeVoice({3, 0, 2}, "B");
    Frames(1);
    // Taken after the first frame, since the idle time starts to count when the voices begin.
    const float begun = engine::Time::CurrentTime();
    ASSERT_TRUE(RunUntil([&] { return !SaidSoFar().empty(); }, FramesIn(8)));
    const float started = engine::Time::CurrentTime() - begun;
    EXPECT_GT(started, 5.0f);
    // The fifth check reaches five seconds but does not exceed it, so the talk starts at the
    // sixth. The extra frame absorbs the step in which the check lands.
    EXPECT_LE(started, 6.0f + kFrame);
    const std::vector<Said> said = TakeSaid();
    // A single entry also shows that the partner adds no line of its own.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].phrase, "dialog");
    // Either guard may be the one to start, so the roles are taken from who spoke.
    GuardVoice& initiator = said[0].guard == "A" ? a : b;
    GuardVoice& partner = said[0].guard == "A" ? b : a;
    EXPECT_TRUE(initiator.dialogInitiator);
    EXPECT_FALSE(partner.dialogInitiator);
    EXPECT_EQ(initiator.DialogPartner(), &partner);
    EXPECT_EQ(partner.DialogPartner(), &initiator);

    // A third guard, idle long enough, joins them while they talk.
    GuardVoice& c = MakeVoice({2.5f, 0, 3}, "C");
    // Puts the guard right at the limit, so its next check exceeds it. Any change from exactly 5.0
    // then tells that the check has run.
    c.currentIdle = 5.0f;
    ASSERT_TRUE(RunUntil([&] { return c.currentIdle != 5.0f; }, FramesIn(1.5f)))
        << "its idle check runs";
    EXPECT_FLOAT_EQ(c.currentIdle, 0.0f) << "it looked for a partner";
    EXPECT_TRUE(TakeSaid().empty()) << "both are in a conversation: the third is not taken";
    EXPECT_FALSE(c.InConversation());
    EXPECT_EQ(initiator.DialogPartner(), &partner) << "the pair talks on";

    // The initiator's line ends: so does the conversation, at its next check.
    ASSERT_TRUE(RunUntil([&] { return !initiator.InConversation(); }, FramesIn(3)));
    EXPECT_FALSE(partner.InConversation());
    EXPECT_FALSE(initiator.dialogInitiator);
}

TEST_F(VoiceFixture, AnImportantPhraseCutsInAndAnUnimportantOneIsDropped) {
    // The lengths sit on both sides of the 3 s limit that decides how a phrase is cut: 2 s stops
    // at once, 4 s fades. The 0.5 s one is there to end by itself.
    PhraseLengths()["tired_idle"] = 2.0f;
    PhraseLengths()["long"] = 4.0f;
    PhraseLengths()["short"] = 0.5f;
    GuardVoice& voice = MakeVoice({2, 0, 2}, "Guard");
    voice.idleDuration = 1000;
    Frames(1);
    ASSERT_NE(voice.VoiceSrc(), nullptr);
    EXPECT_EQ(voice.VoiceSrc()->Name(), "VoiceSrc");
    EXPECT_EQ(voice.VoiceSrc()->GetTransform().Position(), voice.GetTransform().Position());

    voice.PlayVoice("tired_idle", false);
    voice.PlayVoice("trouble", false);
    EXPECT_EQ(Playing(voice), std::vector<std::string>{"tired_idle"}) << "dropped while speaking";
    voice.PlayVoice("saw", true);
    EXPECT_EQ(Playing(voice), std::vector<std::string>{"saw"}) << "a short phrase stops at once";
    // The dropped "trouble" is missing here too, so it was neither played nor recorded, nor queued
    // for later.
    EXPECT_EQ(TakeSaid(), SaidBy("Guard", {"tired_idle", "saw"}));

    // A phrase longer than 3 s is cut with the short fade: gone within 0.075 s.
    Seconds(2);
    voice.PlayVoice("long", false);
    voice.PlayVoice("attack", true);
    EXPECT_TRUE(voice.Speaking());
    // Four frames outlast the fade, so the old phrase has gone and the new one is left alone.
    Frames(4);
    EXPECT_EQ(Playing(voice), std::vector<std::string>{"attack"});

    // A phrase that has ended leaves its player under the source; the guard
    // no longer speaks, so the next phrase is not held back.
    Seconds(2);
    voice.PlayVoice("short", false);
    Seconds(1);
    EXPECT_GT(voice.VoiceSrc()->GetTransform().ChildCount(), 0u);
    // Together with the child count above, this pins down that leftover players do not count as
    // speaking.
    EXPECT_FALSE(voice.Speaking());
    voice.PlayVoice("trouble", false);
    EXPECT_EQ(Playing(voice), std::vector<std::string>{"trouble"});
}

TEST_F(VoiceFixture, AConversationDropsUnimportantPhrasesUntilAnImportantOneEndsIt) {
    PhraseLengths()["dialog"] = 2.5f;
    GuardVoice& a = MakeVoice({2, 0, 2}, "A");
    GuardVoice& b = MakeVoice({3, 0, 2}, "B");
    ASSERT_TRUE(RunUntil([&] { return a.InConversation(); }, FramesIn(8)));
    // The guard that did not start the talk has no line playing, so a refused phrase can only be
    // due to the conversation.
    GuardVoice& partner = a.dialogInitiator ? b : a;
    // Discards the opening "dialog" line so that the next checks see the partner's phrases alone.
    TakeSaid();
    partner.PlayVoice("trouble", false);
    EXPECT_TRUE(TakeSaid().empty()) << "the partner is silent but in a conversation";
    partner.PlayVoice("saw", true);
    EXPECT_EQ(TakeSaid(), SaidBy(partner.GetGameObject().Name(), {"saw"}));
    // One side's important phrase releases both guards, not just the one that spoke.
    EXPECT_FALSE(a.InConversation());
    EXPECT_FALSE(b.InConversation());
}

TEST_F(VoiceFixture, ADyingGuardSaysDeathUnlessKilledSilently) {
    struct Case {
        const char* guard;
        bool silent;
        std::vector<std::string> said;
    };
    // Both guards are speaking when they die, so each list starts with "trouble"; the kill decides
    // whether "death" follows.
    const std::vector<Case> cases = {
        {"Shot", false, {"trouble", "death"}},
        {"Strangled", true, {"trouble"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guard);
        GuardVoice& voice = MakeVoice({2, 0, 2}, c.guard);
        voice.idleDuration = 1000;
        Frames(1);
        voice.PlayVoice("trouble", false);
        CharacterController& character = *voice.GetComponent<CharacterController>();
        // Has to be set before Kill(), because the voice reacts within that call: the checks below
        // run without a frame in between.
        character.IsSilentKill = c.silent;
        character.Kill(nullptr, false, true);
        // After a loud kill "death" is playing in place of "trouble"; after a silent one nothing
        // is.
        EXPECT_EQ(Playing(voice).empty(), c.silent) << "the phrase it was saying is cut";
        voice.PlayVoice("saw", true);
        EXPECT_EQ(TakeSaid(), SaidBy(c.guard, c.said)) << "the dead say nothing more";
        // The next guard is made at the same spot, so this one is removed and a frame is run
        // first.
        world.Destroy(&voice.GetGameObject());
        Frames(1);
    }
}

TEST_F(VoiceFixture, OffPatrolAGuardSaysTroubleAtOnceAndThenEveryFiveSeconds) {
    GuardVoice& voice = MakeVoice({2, 0, 2}, "Guard");
    voice.idleDuration = 1000;
    Seconds(3);  // the countdown runs on patrol
    auto& guard = *voice.GetComponent<AIGuardController>();
    guard.SetState(GuardStates::Search);
    // One second covers one check, so the phrase comes right after leaving patrol and not after a
    // fresh wait of five seconds.
    Seconds(1);
    EXPECT_EQ(TakeSaid(), SaidBy("Guard", {"trouble"})) << "the first check off patrol";
    for (int i = 0; i < 2; ++i) {
        Seconds(5);
        EXPECT_EQ(TakeSaid(), SaidBy("Guard", {"trouble"})) << "five seconds later, " << i;
    }
    guard.SetState(GuardStates::Patrol);
    // Longer than the five-second interval, so a countdown still speaking on patrol would be
    // caught.
    Seconds(6);
    EXPECT_TRUE(TakeSaid().empty());
}

TEST_F(VoiceFixture, GuardsStayQuietWhileAStoryDialogueRunsAndSpeakWithoutAWidget) {
    GuardVoice& voice = MakeVoice({2, 0, 2}, "Guard");
    voice.idleDuration = 1000;
    Frames(1);
    voice.PlayVoice("saw", true);
    EXPECT_EQ(TakeSaid(), SaidBy("Guard", {"saw"})) << "a level without a dialogue widget";

    auto& widget = Make("Dialogue").AddComponent<Ostrel::DialogSystem::DialogueWidget>();
    EXPECT_FALSE(widget.Running());
    // A widget that exists but is not running holds nothing back. This phrase is said before the
    // dialogue starts and is the one entry expected below.
    voice.PlayVoice("attack", true);
    widget.SetRunning(true);
    // Even an important phrase is dropped here, so the story dialogue outranks the flag that cuts
    // into other speech.
    voice.PlayVoice("noise", true);
    EXPECT_EQ(TakeSaid(), SaidBy("Guard", {"attack"})) << "nothing while a dialogue runs";

    // Destroyed while still marked as running: a guard that held on to the old state would stay
    // silent after this.
    world.Destroy(&widget.GetGameObject());
    Frames(1);
    voice.PlayVoice("noise", true);
    EXPECT_EQ(TakeSaid(), SaidBy("Guard", {"noise"})) << "the widget is gone";
}

TEST_F(VoiceFixture, FieldsThatAreNotPositiveNumbersAreWarnedAboutAndReplaced) {
    GuardVoice& voice = MakeVoice({2, 0, 2}, "Guard");
    // The bad values must be in place before the first frame, when the voice checks its fields.
    // Zero and a negative number cover the two sides of "not positive".
    voice.checkPeriod = 0.0f;
    voice.dialogDistance = -1.0f;
    // NaN compares false with every number, so it can be neither sorted nor passed as a threshold.
    // Its entry is removed, while the valid one is kept.
    voice.dangerPhrases = {{std::numeric_limits<float>::quiet_NaN(), "nan"}, {0.5f, "mid"}};
    Frames(1);
    EXPECT_FLOAT_EQ(voice.checkPeriod, 1.0f);
    EXPECT_FLOAT_EQ(voice.dialogDistance, 2.0f);
    ASSERT_EQ(voice.dangerPhrases.size(), 1u);
    EXPECT_EQ(voice.dangerPhrases[0].phrase, "mid");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "GuardVoice 'Guard': checkPeriod"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "GuardVoice 'Guard': dialogDistance"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "GuardVoice 'Guard': a dangerPhrases"));
}

}  // namespace
}  // namespace voice_test
