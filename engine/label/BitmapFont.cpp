/*
 * Turns the text form of a bitmap font into lookup tables and shares the parsed fonts. load()
 * finds and reads the file, then parse() cuts the text into lines, splitLine() cuts each line into
 * a tag and key/value pairs, and readInt() checks the numbers before they go into the font. The
 * cache sits in front of load() and keys fonts by resolved path, so its answers follow the search
 * paths in force at the time of the call.
 */
#include "engine/label/BitmapFont.h"

#include <charconv>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {

namespace {

// One line cut into views, with nothing copied: the fields are valid only while the text given to
// parse() is alive.
struct LineFields {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    // The first of several equal keys wins. A null result means the key is absent, while a key
    // without a value gives an empty view.
    const std::string_view* find(std::string_view key) const {
        for (auto& kv : values)
            if (kv.first == key) return &kv.second;
        return nullptr;
    }
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// tag key=value key="quoted value" ...
LineFields splitLine(std::string_view line) {
    // The line page id=0 file="a b.png" gives the tag page and the pairs id → 0 and file → a
    // b.png.
    LineFields f;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && isSpace(line[i])) ++i;
    std::size_t start = i;
    while (i < n && !isSpace(line[i])) ++i;
    f.tag = line.substr(start, i - start);
    while (i < n) {
        while (i < n && isSpace(line[i])) ++i;
        if (i >= n) break;
        start = i;
        while (i < n && line[i] != '=' && !isSpace(line[i])) ++i;
        std::string_view key = line.substr(start, i - start);
        // A word without '=' is kept as a key with an empty value, which readInt() treats like a
        // missing one.
        if (i >= n || line[i] != '=') {
            f.values.emplace_back(key, std::string_view());
            continue;
        }
        ++i;
        std::string_view value;
        // Quotes let a value hold spaces. There are no escapes, and without a closing quote the
        // value runs to the end of the line.
        if (i < n && line[i] == '"') {
            ++i;
            start = i;
            while (i < n && line[i] != '"') ++i;
            value = line.substr(start, i - start);
            if (i < n) ++i;
        } else {
            start = i;
            while (i < n && !isSpace(line[i])) ++i;
            value = line.substr(start, i - start);
        }
        f.values.emplace_back(key, value);
    }
    return f;
}

// The whole value must be a decimal integer that fits an int: -3 is read, 12px and 1.5 are
// refused. On failure `out` keeps its old value, so callers can preset a default and ignore the
// result.
bool readInt(const LineFields& f, std::string_view key, int& out) {
    const std::string_view* v = f.find(key);
    if (!v || v->empty()) return false;
    int value = 0;
    auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), value);
    if (ec != std::errc() || ptr != v->data() + v->size()) return false;
    out = value;
    return true;
}

// The first character fills the upper 32 bits, so the pairs (A, V) and (V, A) have different keys.
std::uint64_t pairKey(char32_t a, char32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Lines may come in any order, and a later line replaces an earlier one with the same id or pair.
// A bad line is counted and skipped; the parse fails only at the checks after the loop, so a
// returned font has a positive line height, a page and a glyph.
std::shared_ptr<BitmapFont> BitmapFont::parse(std::string_view text, const std::string& pageFolder,
                                              const std::string& nameForLog) {
    auto font = std::make_shared<BitmapFont>();
    bool haveCommon = false;
    int badLines = 0;
    std::size_t pos = 0;
    // Text without a final newline ends through the break at the bottom. A bad last line skips
    // that break with `continue`, but pos is then text.size() + 1 and stops the loop here.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        LineFields f = splitLine(text.substr(pos, end - pos));
        pos = end + 1;

        if (f.tag == "common") {
            int lh = 0;
            if (!readInt(f, "lineHeight", lh) || lh <= 0) {
                ++badLines;
                continue;
            }
            font->lineHeight_ = lh;
            // Without a readable base, the line height stands in for it.
            int base = lh;
            readInt(f, "base", base);
            font->base_ = base;
            haveCommon = true;
        } else if (f.tag == "page") {
            int id = 0;
            const std::string_view* file = f.find("file");
            if (!readInt(f, "id", id) || !file || file->empty()) {
                ++badLines;
                continue;
            }
            font->pages_[id] = pageFolder + std::string(*file);
        } else if (f.tag == "char") {
            int id = 0, x = 0, y = 0, w = 0, h = 0;
            // Zero width or height is accepted, as a space may have no picture and only move the
            // pen. A negative id is refused because the cast to char32_t would turn it into a huge
            // code point.
            if (!readInt(f, "id", id) || id < 0 || !readInt(f, "x", x) || !readInt(f, "y", y) ||
                !readInt(f, "width", w) || !readInt(f, "height", h) || w < 0 || h < 0) {
                ++badLines;
                continue;
            }
            BitmapGlyph g;
            g.id = static_cast<char32_t>(id);
            g.source = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                            static_cast<float>(h));
            // These four are optional and stay 0 when absent or unreadable. The page number is not
            // checked against the page lines; BitmapFontLabel::draw skips glyphs whose page has no
            // texture.
            readInt(f, "xoffset", g.xOffset);
            readInt(f, "yoffset", g.yOffset);
            readInt(f, "xadvance", g.xAdvance);
            readInt(f, "page", g.page);
            font->glyphs_[g.id] = g;
        } else if (f.tag == "kerning") {
            // Only the ids must not be negative; a negative amount pulls the pair closer together.
            int first = 0, second = 0, amount = 0;
            if (!readInt(f, "first", first) || !readInt(f, "second", second) || !readInt(f, "amount", amount) ||
                first < 0 || second < 0) {
                ++badLines;
                continue;
            }
            font->kernings_[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] = amount;
        }
        if (end == text.size()) break;
    }

    if (badLines > 0) engineLog("BitmapFont: %d unreadable lines in %s skipped", badLines, nameForLog.c_str());
    if (!haveCommon) {
        engineLog("BitmapFont: %s has no common line with a line height", nameForLog.c_str());
        return nullptr;
    }
    if (font->pages_.empty()) {
        engineLog("BitmapFont: %s names no page", nameForLog.c_str());
        return nullptr;
    }
    if (font->glyphs_.empty()) {
        engineLog("BitmapFont: %s has no glyphs", nameForLog.c_str());
        return nullptr;
    }
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& fntFile) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fntFile);
    if (path.empty()) {
        engineLog("BitmapFont: font file %s not found", fntFile.c_str());
        return nullptr;
    }
    auto data = files.getFileData(path);
    if (!data) {
        engineLog("BitmapFont: cannot read %s", path.c_str());
        return nullptr;
    }
    // The folder comes from the resolved path, not from the name asked for, so the pages are taken
    // from the same place as the font file.
    return parse(*data, folderOf(path), fntFile);
}

std::string BitmapFont::getPageFile(int page) const {
    auto it = pages_.find(page);
    return it == pages_.end() ? std::string() : it->second;
}

// The pointer leads into the font's own table, so the caller must keep the font alive while using
// it.
const BitmapGlyph* BitmapFont::glyph(char32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Order matters, and a pair the file does not list gives 0. Fonts without kerning skip the lookup
// altogether.
int BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

BitmapFontCache& BitmapFontCache::getInstance() {
    static BitmapFontCache cache;
    return cache;
}

std::shared_ptr<BitmapFont> BitmapFontCache::get(const std::string& fntFile) {
    // By the file found, not the name: other search paths (another
    // language's folder, another content folder) find another font.
    const std::string path = FileUtils::getInstance().fullPathForFilename(fntFile);
    // A name that resolves to nothing skips the lookup and still goes to load(), which writes the
    // log line.
    auto it = path.empty() ? fonts_.end() : fonts_.find(path);
    if (it != fonts_.end()) return it->second;
    auto font = BitmapFont::load(fntFile);
    if (font && !path.empty()) fonts_[path] = font;
    return font;
}

// Resolves the name again with the current search paths, so a font cached while other paths were
// set keeps its entry. Labels already holding the font keep it through their shared pointer.
void BitmapFontCache::remove(const std::string& fntFile) {
    fonts_.erase(FileUtils::getInstance().fullPathForFilename(fntFile));
}

// Fonts still in use live on with their holders; the next get() parses the file afresh, so old and
// new copies can exist side by side.
void BitmapFontCache::purge() { fonts_.clear(); }

}  // namespace eng
