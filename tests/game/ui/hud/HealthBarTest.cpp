// The least health display: it follows the local player's health and
// armour through hits, shows death, and hides once the player is gone,
// without holding the destroyed character.

#include "game/ui/hud/HealthBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace {

using character_test::CharacterController;

// The text and fraction helpers are tested as plain functions first, with values out of range and
// not a number. The fixture then puts a whole bar into a world with a real character, and each
// change reaches the display by the same path: the character changes, a frame runs, the bar reads
// it. A check made without a frame after the change would still see the old picture.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(HealthBarText, TheLabelShowsWholePointsAndDeath) {
    struct Case {
        float health;
        float maxHealth;
        bool dead;
        const char* text;
    };
    // Points are rounded up, so 13.2 reads 14 and a player with 0.4 left reads 1 and not 0. Values
    // outside the range are held to it: 25 of 20 reads 20, and -3 or not a number reads 0. Death
    // goes before the number, even with 5 points left.
    const std::vector<Case> cases = {
        {20, 20, false, "20 / 20"}, {13.2f, 20, false, "14 / 20"}, {0.4f, 20, false, "1 / 20"},
        {25, 20, false, "20 / 20"}, {-3, 20, false, "0 / 20"},     {kNaN, 20, false, "0 / 20"},
        {5, 0, false, "0 / 0"},     {5, 20, true, "Dead"},         {0, 20, true, "Dead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " of " << c.maxHealth << " dead " << c.dead);
        EXPECT_EQ(HealthBar::LabelText(c.health, c.maxHealth, c.dead), c.text);
    }
}

TEST(HealthBarText, TheFractionIsClampedAndSafeWithoutAMaximum) {
    struct Case {
        float value;
        float maximum;
        float fraction;
    };
    // A maximum of zero, below zero or not a number gives an empty bar instead of a division. A
    // result that is not a number would equal nothing and so fail the comparison.
    const std::vector<Case> cases = {
        {10, 20, 0.5f}, {30, 20, 1.0f}, {-1, 20, 0.0f},   {5, 0, 0.0f},
        {5, -1, 0.0f},  {0, 0, 0.0f},   {kNaN, 20, 0.0f}, {5, kNaN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.maximum);
        EXPECT_FLOAT_EQ(HealthBar::Fraction(c.value, c.maximum), c.fraction);
    }
}

// The armour has a canvas group of its own on a child object, so it can vanish while the rest of
// the bar stays visible. The references are set before the first frame, because the bar warns
// about parts it lacks.
class HealthBarShow : public character_test::CharacterFixture {
protected:
    HealthBarShow() {
        engine::GameObject& object = Make("Health bar");
        group = &object.AddComponent<engine::CanvasGroup>();
        health = &Make("Health fill", &object).AddComponent<engine::Image>();
        engine::GameObject& armorObject = Make("Armour", &object);
        armorGroup = &armorObject.AddComponent<engine::CanvasGroup>();
        armor = &Make("Armour fill", &armorObject).AddComponent<engine::Image>();
        label = &Make("Label", &object).AddComponent<engine::Text>();
        bar = &object.AddComponent<HealthBar>();
        bar->healthFill = engine::Ref<engine::Image>(*health);
        bar->armorFill = engine::Ref<engine::Image>(*armor);
        bar->Label = engine::Ref<engine::Text>(*label);
        bar->Group = engine::Ref<engine::CanvasGroup>(*group);
        bar->ArmorGroup = engine::Ref<engine::CanvasGroup>(*armorGroup);
    }

    // The given health does not lower the maximum: a player made with 12 is shown as "12 / 20".
    CharacterController& MakePlayer(float health, float armour) {
        return MakeCharacter(
            {.name = "Player", .tag = "Player", .guard = false, .health = health, .armor = armour});
    }

    // Alpha is left out of the comparison; visibility is read from the canvas groups instead.
    static void ExpectColor(const engine::Color& seen, const engine::Color& wanted) {
        EXPECT_FLOAT_EQ(seen.r, wanted.r);
        EXPECT_FLOAT_EQ(seen.g, wanted.g);
        EXPECT_FLOAT_EQ(seen.b, wanted.b);
    }

    engine::CanvasGroup* group = nullptr;
    engine::CanvasGroup* armorGroup = nullptr;
    engine::Image* health = nullptr;
    engine::Image* armor = nullptr;
    engine::Text* label = nullptr;
    HealthBar* bar = nullptr;
};

// Armour takes the first hits, then health falls into the low colour, and
// the killing hit shows death.
TEST_F(HealthBarShow, ItFollowsThePlayersHealthAndArmourThroughHitsToDeath) {
    CharacterController& player = MakePlayer(20, 10);
    Frames(1);
    // Damage is that of one hit, while the other fields describe the display after this hit and
    // those before it, so the order of the rows matters.
    struct Step {
        float damage;
        float healthFill;
        float armorFill;  // 0: the armour bar hidden
        const char* text;
        bool low;
    };
    // The armour's 10 points fill half a bar of 20. The hit of 6 leaves 4, a fill of 0.2; the hit
    // of 9 uses up those 4 and takes 5 from health, giving 15 of 20. Then 8.5 leaves 6.5, a fill
    // of 0.325 in the normal colour, and 1 more leaves 5.5, a fill of 0.275 in the low colour.
    // After 5.2 only 0.3 remains, still labelled 1.
    const std::vector<Step> steps = {
        {0, 1.0f, 0.5f, "20 / 20", false},    {6, 1.0f, 0.2f, "20 / 20", false},
        {9, 0.75f, 0.0f, "15 / 20", false},   {8.5f, 0.325f, 0.0f, "7 / 20", false},
        {1.0f, 0.275f, 0.0f, "6 / 20", true}, {5.2f, 0.015f, 0.0f, "1 / 20", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "after " << s.damage << ": " << s.text);
        // The first row has no hit and checks the untouched start.
        if (s.damage > 0) {
            player.OnDamage(nullptr, s.damage);
        }
        Frames(1);
        EXPECT_TRUE(bar->Shown());
        EXPECT_FALSE(bar->ShowsDeath());
        EXPECT_EQ(group->GetAlpha(), 1.0f);
        EXPECT_NEAR(health->FillAmount(), s.healthFill, 1e-4f);
        ExpectColor(health->GetColor(), s.low ? bar->LowColor : bar->HealthColor);
        EXPECT_EQ(armorGroup->GetAlpha(), s.armorFill > 0 ? 1.0f : 0.0f);
        EXPECT_NEAR(armor->FillAmount(), s.armorFill, 1e-4f);
        EXPECT_EQ(label->GetText(), s.text);
    }

    // Only 0.3 health is left, so this hit kills.
    player.OnDamage(nullptr, 5);
    Frames(1);
    ASSERT_TRUE(player.Dead);
    EXPECT_TRUE(bar->Shown()) << "the dead player is still the player";
    EXPECT_TRUE(bar->ShowsDeath());
    EXPECT_EQ(label->GetText(), HealthBar::kDeadText);
    // In death the bar is full in the dead colour, although no health is left to measure.
    EXPECT_FLOAT_EQ(health->FillAmount(), 1.0f);
    ExpectColor(health->GetColor(), bar->DeadColor);
    EXPECT_EQ(armorGroup->GetAlpha(), 0.0f);
}

// One bar lives through the whole course: no player, a player, that player destroyed, another
// player. It has to look for the player again after a loss, and a destroyed player must not be
// shown as a dead one.
TEST_F(HealthBarShow, ItHidesWithoutAPlayerAndOnceThePlayerIsDestroyed) {
    Frames(1);
    EXPECT_FALSE(bar->Shown()) << "no player yet";
    EXPECT_EQ(group->GetAlpha(), 0.0f);

    CharacterController& player = MakePlayer(12, 0);
    Frames(1);
    EXPECT_TRUE(bar->Shown());
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_EQ(label->GetText(), "12 / 20");
    EXPECT_EQ(armorGroup->GetAlpha(), 0.0f) << "no armour, no armour bar";

    world.Destroy(&player.GetGameObject());
    Frames(2);
    EXPECT_FALSE(bar->Shown());
    EXPECT_FALSE(bar->ShowsDeath());
    EXPECT_EQ(group->GetAlpha(), 0.0f);

    MakePlayer(20, 0);
    Frames(1);
    EXPECT_TRUE(bar->Shown()) << "a new player is shown again";
    EXPECT_EQ(label->GetText(), "20 / 20");
}

TEST_F(HealthBarShow, WithoutItsPartsItWarnsOnceNamingItselfAndStillRuns) {
    MakePlayer(20, 0);
    const engine::LogCapture capture;
    auto& bare = Make("Bare health bar").AddComponent<HealthBar>();
    Frames(3);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Bare health bar"));
    // Each entry adds 1 only if it is a warning and names this bar, so messages from other objects
    // do not count.
    int warnings = 0;
    for (const engine::LogEntry& entry : capture.Entries()) {
        warnings += entry.level == engine::LogLevel::Warning &&
                    entry.message.find("Bare health bar") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1) << "once, not every frame";
    // Without a canvas group there is no alpha to read; the bar still follows the player and says
    // that it is shown.
    EXPECT_TRUE(bare.Shown());
}

}  // namespace
