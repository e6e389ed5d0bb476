#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// One glyph of a bitmap font: its rectangle in the page picture (pixels,
// origin at the picture's top left), where it sits relative to the pen and
// the top of the line, and how far the pen moves on.
struct BitmapGlyph {
    char32_t id = 0;
    Rect source;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

// A bitmap font read from the text form of a ".fnt" file: "info", "common"
// (lineHeight, base), "page" (id, file), "chars", "char" and "kerning"
// lines of key=value pairs. Unknown lines and keys are ignored.
class BitmapFont {
public:
    // Null with a log line when the text has no "common" line, no page or no
    // glyph. pageFolder is put before the page file names (may be empty).
    static std::shared_ptr<BitmapFont> parse(std::string_view text, const std::string& pageFolder,
                                             const std::string& nameForLog);
    // Through the search paths; the pages are looked for next to the file.
    static std::shared_ptr<BitmapFont> load(const std::string& fntFile);

    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    // Page file paths by page id, in id order.
    const std::map<int, std::string>& getPages() const { return pages_; }
    std::string getPageFile(int page) const;

    const BitmapGlyph* glyph(char32_t id) const;
    std::size_t glyphCount() const { return glyphs_.size(); }
    int kerning(char32_t first, char32_t second) const;

private:
    int lineHeight_ = 0;
    int base_ = 0;
    std::map<int, std::string> pages_;
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::unordered_map<std::uint64_t, int> kernings_;
};

// Parsed fonts by the file the search paths find for a name, shared by
// every label that uses them.
class BitmapFontCache {
public:
    static BitmapFontCache& getInstance();

    // Null (and a log line) when the file is missing or unreadable; a failure
    // is not remembered, so a file that appears later is read then.
    std::shared_ptr<BitmapFont> get(const std::string& fntFile);
    void remove(const std::string& fntFile);
    void purge();

private:
    BitmapFontCache() = default;
    std::unordered_map<std::string, std::shared_ptr<BitmapFont>> fonts_;
};

}  // namespace eng
