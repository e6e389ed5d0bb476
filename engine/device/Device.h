#pragma once

#include <string>

namespace eng {

// Device language codes, as the platform reports them.
enum class LanguageType : int {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Dutch = 6,
    Russian = 7,
    Korean = 8,
    Japanese = 9,
    Hungarian = 10,
    Portuguese = 11,
    Arabic = 12,
};

// Facts about the device. The host sets them from the real screen and
// locale; tests set them directly.
class Device {
public:
    static constexpr int kDefaultDPI = 160;

    // Never 0, so that a length can always be divided by it.
    static int getDPI();
    // A value of 0 or less falls back to the default.
    static void setDPI(int dpi);

    static LanguageType getCurrentLanguage();
    static void setCurrentLanguage(LanguageType language);
    // "zh", "zh_CN", "pt-BR", "fr_FR.UTF-8": the language part decides;
    // anything unknown is English.
    static LanguageType languageFromLocale(const std::string& locale);

    // Default dpi and English.
    static void reset();
};

}  // namespace eng
