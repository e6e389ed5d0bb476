#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "platform/RXUtils.h"
#include "platform/TextNumbers.h"

// "{x,y}": the characters between the first one and the first comma, and
// those after the comma but the last. A text too short for that shape keeps
// the caller's values.
void RXUtils::parsePositionCString(const char* text, float& x, float& y) {
    if (!text) return;
    const char* comma = std::strchr(text, ',');
    if (!comma) return;
    if (comma == text || comma[1] == '\0') {
        eng::engineLog("RXUtils: position \"%s\" too short, ignored", text);
        return;
    }
    std::string first(text + 1, comma);
    std::string second(comma + 1);
    second.pop_back();
    x = textnumbers::toFloat(first.c_str());
    y = textnumbers::toFloat(second.c_str());
}

void RXUtils::parsePositionString(const eng::String* text, float& x, float& y) {
    if (!text) return;
    parsePositionCString(text->text().c_str(), x, y);
}

eng::Color3B RXUtils::parseColorString(const eng::String* text) {
    const eng::Color3B black = eng::Color3B::black();
    if (!text) return black;
    const std::string& s = text->text();
    std::size_t first = s.find('|');
    std::size_t second = first == std::string::npos ? first : s.find('|', first + 1);
    if (second == std::string::npos) {
        eng::engineLog("RXUtils: colour \"%s\" lacks a part, black", s.c_str());
        return black;
    }
    auto byte = [](const std::string& part) {
        return static_cast<std::uint8_t>(static_cast<unsigned>(textnumbers::toInt(part.c_str())) & 0xffu);
    };
    return {byte(s.substr(0, first)), byte(s.substr(first + 1, second - first - 1)), byte(s.substr(second + 1))};
}

// The comma after a piece is looked for from the second character on, so an
// empty piece ("5,,3") runs into the next one, which reads as 0.
void RXUtils::parseIntString(const char* text, std::vector<int>& out) {
    if (!text || !*text) return;
    const std::string s = text;
    std::size_t start = 0;
    std::size_t comma = s.find(',', 1);
    while (true) {
        if (comma == std::string::npos) {
            out.push_back(textnumbers::toInt(s.c_str() + start));
            return;
        }
        out.push_back(textnumbers::toInt(s.substr(start, comma - start).c_str()));
        start = comma + 1;
        if (start >= s.size()) return;
        comma = s.find(',', comma + 2);
    }
}
