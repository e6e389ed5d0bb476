// The content list's reader on any text: every error names its line, every
// entry has a known kind, a path inside the content folder that no other
// entry has, and attributes with names; written out again, the entries read
// back the same; the attribute getters take any value.
#include <algorithm>
#include <set>
#include <string>

#include "ContentList.h"
#include "support/FuzzSupport.h"

namespace {

const std::set<std::string> kKinds = {"picture", "sound", "particle", "armature", "font", "data"};

bool insideTheFolder(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    std::size_t from = 0;
    while (true) {
        const std::size_t slash = path.find('/', from);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (part.empty() || part == "..") return false;
        if (slash == std::string::npos) return true;
        from = slash + 1;
    }
}

// A word quoted whole, as the list writes a value with spaces.
std::string quoted(const std::string& word) { return "\"" + word + "\""; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const content::ParseResult parsed = content::parseContentList(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const std::string& e : parsed.errors) FUZZ_CHECK(e.rfind("line ", 0) == 0 && e.find(": ") != std::string::npos);

    std::set<std::string> paths;
    std::string again;
    for (const content::Entry& e : parsed.entries) {
        FUZZ_CHECK(e.line >= 1 && e.line <= lines);
        FUZZ_CHECK(kKinds.count(e.kind) == 1);
        FUZZ_CHECK(insideTheFolder(e.path));
        FUZZ_CHECK(paths.insert(e.path).second);
        std::string line = e.kind + " " + quoted(e.path);
        for (const auto& [key, value] : e.attrs) {
            FUZZ_CHECK(!key.empty());
            line += " " + quoted(key + "=" + value);
        }
        again += line + "\n";

        int w = 0, h = 0;
        if (e.getSize("size", w, h)) FUZZ_CHECK(w > 0 && h > 0);
        (void)e.getInt("duration", 0);
        (void)e.getDouble("scale", 1.0);
        (void)e.get("picture");
    }

    // What was read is what a list of these entries says.
    const content::ParseResult reread = content::parseContentList(again);
    FUZZ_CHECK(reread.errors.empty());
    FUZZ_CHECK(reread.entries.size() == parsed.entries.size());
    for (std::size_t i = 0; i < reread.entries.size(); ++i) {
        const content::Entry& a = parsed.entries[i];
        const content::Entry& b = reread.entries[i];
        FUZZ_CHECK(a.kind == b.kind && a.path == b.path && a.attrs == b.attrs);
    }
    return 0;
}
