/*
 * Checks the device settings that the host supplies, the DPI and the current language, together
 * with the mapping from locale names to languages. The settings are shared static state, so the
 * fixture restores the defaults before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/device/Device.h"

using namespace eng;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::reset(); }
    void TearDown() override { Device::reset(); }
};

TEST_F(DeviceTest, Defaults) {
    EXPECT_EQ(Device::getDPI(), 160);
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::English);
}

TEST_F(DeviceTest, DpiIsNeverZero) {
    Device::setDPI(320);
    EXPECT_EQ(Device::getDPI(), 320);
    Device::setDPI(0);
    EXPECT_EQ(Device::getDPI(), 160);
    // Setting 480 first shows that an invalid value brings back the default of 160 and does not
    // keep the previous setting.
    Device::setDPI(480);
    Device::setDPI(-3);
    EXPECT_EQ(Device::getDPI(), 160);
}

TEST_F(DeviceTest, LanguageIsWhatTheHostSet) {
    Device::setCurrentLanguage(LanguageType::Chinese);
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::Chinese);
    Device::reset();
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::English);
}

// The codes are stored by the game and compared as numbers.
TEST_F(DeviceTest, LanguageCodesAndLocales) {
    struct Case {
        const char* locale;
        LanguageType language;
        int code;
    };
    // The language part alone decides. Upper case is accepted, the region may follow "_" or "-",
    // and it may be missing.
    const Case cases[] = {
        {"en_US.UTF-8", LanguageType::English, 0}, {"zh_CN", LanguageType::Chinese, 1},
        {"fr", LanguageType::French, 2},           {"it-IT", LanguageType::Italian, 3},
        {"DE_de", LanguageType::German, 4},        {"es", LanguageType::Spanish, 5},
        {"nl_BE", LanguageType::Dutch, 6},         {"ru", LanguageType::Russian, 7},
        {"ko_KR", LanguageType::Korean, 8},        {"ja", LanguageType::Japanese, 9},
        {"hu", LanguageType::Hungarian, 10},       {"pt_BR", LanguageType::Portuguese, 11},
        {"ar_EG", LanguageType::Arabic, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Device::languageFromLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(static_cast<int>(c.language), c.code) << c.locale;
    }
    // Names that match no language fall back to English. "zhx" shows that the code must be a whole
    // word and not just a prefix, and "_zh" that it must come first.
    for (const char* other : {"", "C", "POSIX", "sv_SE", "zhx", "_zh"}) {
        EXPECT_EQ(Device::languageFromLocale(other), LanguageType::English) << other;
    }
}

}  // namespace
