#pragma once

#include <string>

// The language in use. "LanguageType" in the key-value store holds a device
// language code, or -1 (the default) to follow the device.
class ConfigLanguageSetting {
public:
    static ConfigLanguageSetting* instance();
    static void release();

    int queryUsedLanguage();
    static std::string calcLanguageName(int code);

    int getCurLanguage() const { return curLanguage; }
    std::string getCurLanguageName() const { return curLanguageName; }
    // -1 makes the next start follow the device language again.
    void setCurLanguage(int code);

private:
    ConfigLanguageSetting() = default;

    std::string curLanguageName;
    int curLanguage = 0;

    static ConfigLanguageSetting* s_pInstance;
};
