#pragma once

#include <map>
#include <set>
#include <string>

namespace eng {

// Finds the font file behind a font name. A name may be a font file found
// through the search paths ("fonts/x.ttf", "x.ttf"), a name registered
// here, or one of the usual face names ("Helvetica", "Arial"), which map to
// the DejaVu faces. Anything else falls back to the built-in face with a
// log line, once per name.
class SystemFonts {
public:
    static SystemFonts& getInstance();

    // "" only when not even the built-in face is on the machine.
    std::string resolve(const std::string& name);
    // A face with Chinese glyphs, used for characters the chosen face lacks;
    // "" when the machine has none.
    const std::string& getCjkFontPath();

    void registerFont(const std::string& name, const std::string& path);
    void setCjkFontPath(const std::string& path);
    const std::string& getDefaultFontPath();

    // Forgets registrations and what was looked up.
    void reset();

private:
    SystemFonts() = default;
    std::string lookUp(const std::string& name);

    std::map<std::string, std::string> registered_;
    std::map<std::string, std::string> resolved_;
    std::string cjkPath_;
    bool cjkSearched_ = false;
    std::string defaultPath_;
    bool defaultSearched_ = false;
};

}  // namespace eng
