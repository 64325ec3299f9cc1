/*
 * Checks that keys turn into texts of the current language and that labels and drop-downs follow a
 * language switch. The fixture writes two small tables into a temporary folder, points
 * Localization at it and builds objects in a world; a test then switches the language and reads
 * the shown texts back. Folder, language and listeners are shared by the process, so TearDown
 * resets them. The last test does without the fixture and looks up the keys of LocalizationPool
 * and of two configuration tables in the shipped content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/JsonFields.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/framework/config/ConfigInventoryClass.h"
#include "game/framework/config/ConfigWeapons.h"
#include "game/framework/localization/DropdownLocalization.h"
#include "game/framework/localization/LocalizationPool.h"
#include "game/framework/localization/LocalizedString.h"
#include "game/framework/localization/TextLocalization.h"
#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace {

using engine::Localization;
using engine::LogCapture;
using engine::LogLevel;

// Copies the texts in option order, so that one comparison covers both the number of options and
// their order.
std::vector<std::string> OptionTexts(const engine::Dropdown& dropdown) {
    std::vector<std::string> texts;
    for (const engine::DropdownOption& option : dropdown.Options) {
        texts.push_back(option.Text);
    }
    return texts;
}

class LocalizedTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nested names join with slashes into keys: Low inside Dropdown inside UI is looked up as
        // UI/Dropdown/Low. Empty has an entry without characters, which a label must treat like a
        // missing one.
        content_.Write("localization/en.json", R"({
            "General": {"ObjectiveComplete": "Objective complete", "Default": "-", "Empty": ""},
            "UI": {"Dropdown": {"Low": "Low", "Medium": "Medium", "High": "High"}}})");
        // Here a nested object stands beside names that already hold slashes, and both forms must
        // resolve to the same kind of key. Medium has no entry, so that a missing translation can
        // be observed after a switch.
        content_.Write("localization/ru.json", R"({
            "General": {"ObjectiveComplete": "Задача выполнена"},
            "UI/Dropdown/Low": "Низкое", "UI/Dropdown/High": "Высокое"})");
        // The tests expect English before they call SetLanguage, so the system language is pinned
        // instead of being taken from the machine.
        engine::Application::SetSystemLanguage("en");
        Localization::SetFolder(content_.Path());
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so world_ and its labels still exist
        // while the shared state is reset.
        Localization::ResetForTests();
        engine::Application::ResetForTests();
    }

    // An object with a text and its TextLocalization, added while inactive
    // so the string is in place before the first refresh.
    TextLocalization& MakeText(const std::string& key, bool uppercase = false) {
        engine::GameObject& object = world_.CreateGameObject("Label");
        object.SetActive(false);
        // The word is a marker: a label that still shows it was not written by a refresh.
        object.AddComponent<engine::Text>().SetText("authored");
        TextLocalization& localization = object.AddComponent<TextLocalization>();
        localization.Uppercase = uppercase;
        localization.SetText(LocalizedString(key));
        object.SetActive(true);
        return localization;
    }
    // Needs the Text component to be present, because the result of GetComponent is dereferenced.
    // Once the text is destroyed, ask UIText() instead.
    static std::string TextOf(TextLocalization& localization) {
        return localization.GetComponent<engine::Text>()->GetText();
    }

    // Declared before world_ and therefore destroyed after it, so the tables outlive the objects
    // that look texts up.
    framework_test::TempFolder content_;
    engine::World world_;
};

TEST_F(LocalizedTextsTest, LocalizedStringValuesByStageAndKey) {
    EXPECT_EQ(LocalizedString("General/ObjectiveComplete").GetValue(), "Objective complete");
    // A key the table lacks gives nullopt, which callers can tell from the empty text of an empty
    // key.
    EXPECT_EQ(LocalizedString("General/Nowhere").GetValue(), std::nullopt) << "no text";
    EXPECT_EQ(LocalizedString("").GetValue(), "") << "an empty key gives an empty text";
    EXPECT_TRUE(LocalizedString::DefaultString().Initialized());
    EXPECT_EQ(LocalizedString::DefaultString().Key(), "General/Default");

    // A default-constructed string gives an empty text like one built from an empty key, but
    // reading it must also log an error.
    const LogCapture log;
    const LocalizedString empty;
    EXPECT_FALSE(empty.Initialized());
    EXPECT_EQ(empty.GetValue(), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Attempted to use uninitialized LocalizedString"));
}

// Without a table a lookup gives an empty text and not nullopt, so missing tables look different
// from a key missing in a loaded table.
TEST_F(LocalizedTextsTest, NoLoadableTableGivesEmptyTextsForEveryKey) {
    // SetUp has already chosen a folder with good tables; that state has to go before the missing
    // folder is set.
    Localization::ResetForTests();
    const test_support::ScopedLocalizationFolder tables(content_.Path() / "nowhere");
    const LogCapture log;
    EXPECT_EQ(LocalizationPool::ObjectiveComplete.GetValue(), "");
}

TEST_F(LocalizedTextsTest, TheCodesOwnKeys) {
    // The keys are spelled out a second time so that a change in the pool fails here. Note the two
    // prefixes: Item lies under Notification, LowAmmo and Checkpoint under Notifications.
    const std::pair<const LocalizedString*, const char*> pool[] = {
        {&LocalizationPool::ObjectiveComplete, "General/ObjectiveComplete"},
        {&LocalizationPool::ObjectiveCanceled, "General/ObjectiveCanceled"},
        {&LocalizationPool::ObjectiveFailed, "General/ObjectiveFailed"},
        {&LocalizationPool::BodyFound, "General/BodyWasFound"},
        {&LocalizationPool::MissionComplete, "General/MissionComplete"},
        {&LocalizationPool::LowAmmo, "Notifications/LowAmmo"},
        {&LocalizationPool::Item, "Notification/Item"},
        {&LocalizationPool::Checkpoint, "Notifications/Checkpoint"},
    };
    for (const auto& [string, key] : pool) {
        EXPECT_EQ(string->Key(), key);
        EXPECT_TRUE(string->Initialized()) << key;
    }
}

TEST_F(LocalizedTextsTest, TextRefreshWritesFoundTextsAndKeepsTheAuthoredOneOtherwise) {
    struct Case {
        const char* key;
        bool uppercase;
        const char* shown;
    };
    // A refresh overwrites the label only with a found text that has characters. A missing key, an
    // empty entry and an empty key all leave "authored" in place; the second row shows that upper
    // case is applied to the looked-up text.
    const Case cases[] = {
        {"General/ObjectiveComplete", false, "Objective complete"},
        {"General/ObjectiveComplete", true, "OBJECTIVE COMPLETE"},
        {"General/Missing", false, "authored"},
        {"General/Empty", false, "authored"},
        {"", false, "authored"},
    };
    for (const Case& c : cases) {
        TextLocalization& label = MakeText(c.key, c.uppercase);
        EXPECT_EQ(TextOf(label), c.shown) << c.key << (c.uppercase ? " upper" : "");
    }
    // An uninitialised string is left alone without an error.
    const LogCapture log;
    TextLocalization& label = MakeText("General/ObjectiveComplete");
    // The label shows a found text by now, so the next check would catch a refresh that blanked
    // it.
    label.SetText(LocalizedString());
    EXPECT_EQ(TextOf(label), "Objective complete");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(LocalizedTextsTest, SwitchingLanguageRefreshesEnabledTextsAndDisabledOnesWhenEnabled) {
    // Upper case is set here so that the switch also proves the folding of Cyrillic letters, not
    // just of ASCII ones.
    TextLocalization& shown = MakeText("General/ObjectiveComplete", true);
    TextLocalization& hidden = MakeText("General/ObjectiveComplete");
    // A disabled label misses the switch and catches up when it is enabled again, so its English
    // text in between is expected.
    hidden.SetEnabled(false);
    ASSERT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_EQ(TextOf(shown), "ЗАДАЧА ВЫПОЛНЕНА");
    EXPECT_EQ(TextOf(hidden), "Objective complete");
    hidden.SetEnabled(true);
    EXPECT_EQ(TextOf(hidden), "Задача выполнена");

    // A destroyed label no longer listens.
    world_.DestroyImmediate(&hidden.GetGameObject());
    ASSERT_TRUE(Localization::SetLanguage("en"));
    EXPECT_EQ(TextOf(shown), "OBJECTIVE COMPLETE");
    // The one listener left is that of the first label; had the destroyed one stayed registered,
    // the count would be 2.
    EXPECT_EQ(Localization::OnLanguageChanged().Count(), 1u);

    // A label whose text went keeps listening without writing anywhere.
    world_.DestroyImmediate(shown.GetComponent<engine::Text>());
    EXPECT_EQ(shown.UIText(), nullptr);
    // The switch itself is the check: the remaining listener runs with no text to write to and
    // must get through.
    ASSERT_TRUE(Localization::SetLanguage("ru"));
}

TEST_F(LocalizedTextsTest, DropdownKeysFromOptionsCaptionFromTheChosenOne) {
    engine::GameObject& captionObject = world_.CreateGameObject("Caption");
    engine::Text& caption = captionObject.AddComponent<engine::Text>();
    engine::GameObject& object = world_.CreateGameObject("Quality");
    // Kept inactive while it is assembled, so that the localization component meets the finished
    // options when it takes its keys.
    object.SetActive(false);
    engine::Dropdown& dropdown = object.AddComponent<engine::Dropdown>();
    dropdown.CaptionText = engine::Ref<engine::Text>(caption);
    dropdown.AddOptions({"Low", "Medium", "High"});
    dropdown.SetValueWithoutNotify(2);
    DropdownLocalization& localization = object.AddComponent<DropdownLocalization>();
    object.SetActive(true);
    // The authored option texts serve as the endings of the keys: "Low" becomes "UI/Dropdown/Low".
    EXPECT_EQ(
        localization.Keys(),
        (std::vector<std::string>{"UI/Dropdown/Low", "UI/Dropdown/Medium", "UI/Dropdown/High"}));
    world_.RunFrames(1);  // the drop-down's own start shows its chosen option
    EXPECT_EQ(caption.GetText(), "High") << "the third key's text for index 2";

    ASSERT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_EQ(caption.GetText(), "Высокое");
    // Unlike a text, missing texts are written as they are.
    EXPECT_EQ(OptionTexts(dropdown), (std::vector<std::string>{"Низкое", "", "Высокое"}));
    // Taking the keys again from the current texts would turn the emptied middle option into
    // "UI/Dropdown/" and lose its key for good.
    EXPECT_EQ(localization.Keys()[1], "UI/Dropdown/Medium") << "keys stay as first taken";

    localization.SetEnabled(false);
    // The choice changes while nothing listens, so enabling has to read the index afresh: 0 gives
    // "Low", where the old 2 would give "High".
    dropdown.SetValueWithoutNotify(0);
    ASSERT_TRUE(Localization::SetLanguage("en"));
    EXPECT_EQ(OptionTexts(dropdown)[2], "Высокое") << "disabled: no refresh";
    localization.SetEnabled(true);
    EXPECT_EQ(caption.GetText(), "Low");
    EXPECT_EQ(OptionTexts(dropdown), (std::vector<std::string>{"Low", "Medium", "High"}));

    // Without a caption text the options are still kept in the language.
    dropdown.CaptionText = nullptr;
    ASSERT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_EQ(OptionTexts(dropdown)[0], "Низкое");
    // The detached text still exists and keeps its last value while the options move on to
    // Russian.
    EXPECT_EQ(caption.GetText(), "Low");
}

TEST_F(LocalizedTextsTest, AuthoredStringsReadTheirKeyAndStage) {
    const engine::TypeDescription* type = engine::TypeRegistry::Find("TextLocalization");
    ASSERT_NE(type, nullptr);
    engine::GameObject& object = world_.CreateGameObject("Authored");
    object.SetActive(false);
    object.AddComponent<engine::Text>().SetText("authored");
    TextLocalization& label = object.AddComponent<TextLocalization>();
    engine::JsonReadContext ctx;
    // Fills the component through its described fields instead of its setters. The object is still
    // inactive, so the refresh on activation works from the key and the flag read here.
    engine::ReadFields(*type, engine::Describe(label).address,
                       nlohmann::json::parse(R"({"Uppercase": true,
                           "_Text": {"_Key": "General/ObjectiveComplete", "_Stage": "Initialized"}})"),
                       ctx);
    EXPECT_EQ(ctx.warnings, 0);
    object.SetActive(true);
    EXPECT_EQ(TextOf(label), "OBJECTIVE COMPLETE");
}

}  // namespace

namespace {

// The demo campaign's tables: every key the code and the shipped
// configuration tables name has a text in English and in Russian.
TEST(ShippedTablesTest, EveryLanguageHasTheKeysTheGameUses) {
    const test_support::ScopedLocalizationFolder tables(STEALTH_CONTENT_DIR);
    const test_support::ScopedResourcesRoot resources(std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                      "resources");
    // The configuration tables are shared by the process. They are reset once the resources root
    // is set, so that they are read from there, and again at the end so that later tests do not
    // meet the shipped ones.
    Ostrel::DB::ConfigInventoryClass::ResetForTests();
    Ostrel::DB::ConfigWeapons::ResetForTests();
    // These keys come from neither the pool nor a configuration table, so they are listed by hand.
    std::vector<std::string> keys = {"General/Default", "UI/Dropdown/Low", "UI/Dropdown/Medium",
                                     "UI/Dropdown/High"};
    for (const LocalizedString* s :
         {&LocalizationPool::ObjectiveComplete, &LocalizationPool::ObjectiveCanceled,
          &LocalizationPool::ObjectiveFailed, &LocalizationPool::BodyFound,
          &LocalizationPool::MissionComplete, &LocalizationPool::LowAmmo, &LocalizationPool::Item,
          &LocalizationPool::Checkpoint}) {
        keys.push_back(s->Key());
    }
    // Items and weapons use different prefixes: an item named X needs Notification/X, a weapon
    // named X needs Notifications/X.
    for (const auto& item : Ostrel::DB::ConfigInventoryClass::Get()->Items) {
        keys.push_back("Notification/" + item.Name);
    }
    for (const auto& weapon : Ostrel::DB::ConfigWeapons::Instance()->Weapons) {
        keys.push_back("Notifications/" + weapon.Name);
    }
    for (const char* language : {"en", "ru"}) {
        ASSERT_TRUE(Localization::SetLanguage(language));
        for (const std::string& key : keys) {
            const auto text = LookUpLocalizedText(key);
            // An empty text fails like a missing one. A failed expectation does not stop the loop,
            // so one run names all the gaps.
            EXPECT_TRUE(text.has_value() && !text->empty()) << language << ": " << key;
        }
    }
    // The loop ends with "ru", so the language is Russian here; reordering the languages would
    // change the expected text.
    EXPECT_EQ(LocalizationPool::BodyFound.GetValue(), "Найдено тело!");
    Localization::ResetForTests();
    Ostrel::DB::ConfigInventoryClass::ResetForTests();
    Ostrel::DB::ConfigWeapons::ResetForTests();
}

}  // namespace
