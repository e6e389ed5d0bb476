/*
 * Checks how the language code is chosen and named, and when a change of language rebuilds the
 * sound table. A stored code other than -1 wins over the device's language, and the setting object
 * keeps the result until it is queried again, set or released. The tests therefore use release,
 * together with a reload of the store, to act out a restart. The table remembers the name it was
 * built for, and InitData compares that name with the current one.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"

namespace {

using Table = ConfigDataTemplate<SoundTemplate>;

class Language : public AudioFixture {
protected:
    // Marks a row so that a rebuild shows: fresh rows come back with 1.0.
    static void markTable() {
        SoundTemplate::InitData();
        Table::mapdata.at("Common:button")->volume = 0.25f;
    }
    // Runs InitData itself, so asking also carries out a rebuild that is due. Call markTable again
    // before the next question, as a rebuild wipes the mark.
    static bool tableWasRebuilt() {
        SoundTemplate::InitData();
        return Table::mapdata.at("Common:button")->volume == 1.0f;
    }
};

}  // namespace

// Codes 0 to 12 have names of their own; 13 and the tested values outside the range, negative or
// large, share "Default".
TEST_F(Language, NamesOfCodes) {
    const std::pair<int, const char*> cases[] = {
        {0, "English"},   {1, "Chinese"},     {2, "French"},  {3, "Italian"},  {4, "German"},
        {5, "Spanish"},   {6, "Dutch"},       {7, "Russian"}, {8, "Korean"},   {9, "Japanese"},
        {10, "Hungarian"}, {11, "Portuguese"}, {12, "Arabic"}, {13, "Default"}, {-1, "Default"},
        {-7, "Default"},  {1000, "Default"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(code), name) << code;
    }
}

TEST_F(Language, FollowsTheDeviceUntilACodeIsStored) {
    // Set before the first instance call, because the new object takes its code from the device at
    // that point.
    eng::Device::setCurrentLanguage(eng::LanguageType::Korean);
    ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
    EXPECT_EQ(setting->getCurLanguage(), 8);
    EXPECT_EQ(setting->getCurLanguageName(), "Korean");
    EXPECT_EQ(ConfigLanguageSetting::instance(), setting);

    // A device change is seen at the next query, not before.
    eng::Device::setCurrentLanguage(eng::LanguageType::Dutch);
    EXPECT_EQ(setting->getCurLanguageName(), "Korean");
    EXPECT_EQ(setting->queryUsedLanguage(), 6);
    EXPECT_EQ(setting->getCurLanguageName(), "Dutch");
}

TEST_F(Language, StoredCodeWinsOverTheDevice) {
    struct Case {
        int stored;
        int code;
        const char* name;
    };
    // 0 is a stored choice like any other, and 42 is kept as the code although it has no name.
    // Only the -1 falls through to the device, whose Chinese is code 1.
    const Case cases[] = {{9, 9, "Japanese"}, {0, 0, "English"}, {42, 42, "Default"}, {-1, 1, "Chinese"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Without the release the object would still hold the code of the case before.
        ConfigLanguageSetting::release();
        eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
        store().setIntegerForKey("LanguageType", c.stored);
        EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), c.code);
        EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), c.name);
    }
}

TEST_F(Language, SetCurLanguageIsFlushedAndSurvivesARestart) {
    ConfigLanguageSetting::instance()->setCurLanguage(3);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Italian");
    EXPECT_FALSE(store().hasPendingChanges());

    // Drops what is in memory, so the name can come only from what setCurLanguage wrote out.
    store().reload();
    ConfigLanguageSetting::release();
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Italian");

    // -1 hands the choice back to the device at the next start.
    ConfigLanguageSetting::instance()->setCurLanguage(-1);
    store().reload();
    ConfigLanguageSetting::release();
    eng::Device::setCurrentLanguage(eng::LanguageType::German);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "German");
}

TEST_F(Language, FirstTableAccessBuildsForTheDeviceLanguage) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Spanish);
    SoundTemplate::InitData();
    EXPECT_TRUE(Table::isInstance);
    EXPECT_EQ(Table::lastLoadLanguage, "Spanish");
    // The row count is checked here and again after a rebuild, so a row added to or taken from the
    // table changes both numbers.
    EXPECT_EQ(Table::mapdata.size(), 203u);
}

TEST_F(Language, TableIsRebuiltOnlyWhenTheNameChanges) {
    markTable();
    EXPECT_FALSE(tableWasRebuilt()) << "same language";

    SoundTemplate* before = Table::mapdata.at("Common:button").get();
    SoundTemplate::InitData();
    // While the name stays the same the rows stay in place, so pointers to them remain good until
    // the language changes.
    EXPECT_EQ(Table::mapdata.at("Common:button").get(), before);

    ConfigLanguageSetting::instance()->setCurLanguage(2);
    EXPECT_TRUE(tableWasRebuilt()) << "English to French";
    EXPECT_EQ(Table::lastLoadLanguage, "French");
    EXPECT_EQ(Table::mapdata.size(), 203u);

    ConfigLanguageSetting::instance()->setCurLanguage(13);
    // The change from French to "Default" is carried out by the InitData in here, before the mark
    // is set. The step from 13 to 14 changes the code but not the name, so the mark survives.
    markTable();
    ConfigLanguageSetting::instance()->setCurLanguage(14);
    EXPECT_FALSE(tableWasRebuilt()) << "13 and 14 are both Default";
}
