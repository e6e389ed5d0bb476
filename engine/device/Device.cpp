/*
 * Keeps one process-wide record of dpi and language behind static accessors, and maps locale names
 * to a LanguageType that the caller can then hand to setCurrentLanguage().
 */
#include "engine/device/Device.h"

#include <cctype>

namespace eng {

namespace {
struct DeviceState {
    int dpi = Device::kDefaultDPI;
    LanguageType language = LanguageType::English;
};

// Built on first use, so a static object elsewhere can call Device before main() without meeting
// an unconstructed state.
DeviceState& state() {
    static DeviceState s;
    return s;
}
}  // namespace

int Device::getDPI() { return state().dpi; }

void Device::setDPI(int dpi) { state().dpi = dpi > 0 ? dpi : kDefaultDPI; }

LanguageType Device::getCurrentLanguage() { return state().language; }

void Device::setCurrentLanguage(LanguageType language) { state().language = language; }

// Takes the letters up to the first other character, in lower case: "pt-BR" gives "pt". The whole
// code must match, so "zho" does not count as "zh" and ends as English, as does an empty locale.
LanguageType Device::languageFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    struct Entry {
        const char* code;
        LanguageType language;
    };
    static const Entry kTable[] = {
        {"en", LanguageType::English},   {"zh", LanguageType::Chinese},   {"fr", LanguageType::French},
        {"it", LanguageType::Italian},   {"de", LanguageType::German},    {"es", LanguageType::Spanish},
        {"nl", LanguageType::Dutch},     {"ru", LanguageType::Russian},   {"ko", LanguageType::Korean},
        {"ja", LanguageType::Japanese},  {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese},
        {"ar", LanguageType::Arabic},
    };
    for (const Entry& e : kTable) {
        if (code == e.code) return e.language;
    }
    return LanguageType::English;
}

void Device::reset() { state() = DeviceState{}; }

}  // namespace eng
