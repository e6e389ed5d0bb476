/*
 * Keeps the language code in use together with its table name. The shared object is made on first
 * use and reads the stored choice then; release drops it, so the next instance() reads the store
 * afresh. queryUsedLanguage and setCurLanguage change code and name together.
 */
#include "audio/ConfigLanguageSetting.h"

#include <iterator>

#include "engine/device/Device.h"
#include "engine/storage/UserDefault.h"

namespace {
constexpr const char* kLanguageKey = "LanguageType";
constexpr int kFollowDevice = -1;
}  // namespace

ConfigLanguageSetting* ConfigLanguageSetting::s_pInstance = nullptr;

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
    if (!s_pInstance) {
        s_pInstance = new ConfigLanguageSetting();
        s_pInstance->queryUsedLanguage();
    }
    return s_pInstance;
}

void ConfigLanguageSetting::release() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

int ConfigLanguageSetting::queryUsedLanguage() {
    int code = eng::UserDefault::getInstance().getIntegerForKey(kLanguageKey, kFollowDevice);
    // The device's language is used but not stored, so the setting keeps following the device.
    if (code == kFollowDevice) code = static_cast<int>(eng::Device::getCurrentLanguage());
    curLanguage = code;
    curLanguageName = calcLanguageName(code);
    return code;
}

// The position in the list is the language code, so entries must not be reordered. Code 1 gives
// "Chinese" and 12 "Arabic"; -1 and 13 fall outside and give "Default".
std::string ConfigLanguageSetting::calcLanguageName(int code) {
    static const char* const kNames[] = {
        "English", "Chinese", "French", "Italian",   "German",     "Spanish", "Dutch",
        "Russian", "Korean",  "Japanese", "Hungarian", "Portuguese", "Arabic",
    };
    if (code < 0 || code >= static_cast<int>(std::size(kNames))) return "Default";
    return kNames[code];
}

// Stores the code and takes it as it is: -1 leaves the current code at -1 and the name at
// "Default" until queryUsedLanguage runs again.
void ConfigLanguageSetting::setCurLanguage(int code) {
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(kLanguageKey, code);
    store.flush();
    curLanguage = code;
    curLanguageName = calcLanguageName(code);
}
