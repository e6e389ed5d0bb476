/*
 * Scans the source text for quoted file names and looks each one up among the paths of the parsed
 * content list. Line comments are removed first, then a regular expression collects the names
 * together with the file they came from. A name containing '%' is turned into a pattern and
 * searched for; any other must equal a listed path or its trailing segments. Names the game writes
 * itself are left out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ContentList.h"
#include "support/TempDir.h"

// Every content file the game's source names must be in the content list,
// or the placeholder folder would lack it. Families written with %d or %i
// must match at least one listed file; the tests that build each panel, slot
// and station from the real list cover their ranges.
namespace {

namespace fs = std::filesystem;

using testsupport::readFile;

// Keeps names in commented-out code from counting as used. Each line is given back its newline, so
// text from neighbouring lines cannot run together into one literal.
std::string withoutLineComments(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto at = line.find("//");
        out += (at == std::string::npos ? line : line.substr(0, at)) + "\n";
    }
    return out;
}

struct Name {
    std::string text;
    std::string file;
};

std::vector<Name> namesInSource() {
    // The name must fill the whole literal and contain no space. Group 1 is the name without its
    // quotes, group 2 the ending.
    const std::regex literal("\"([^\"\\s]+\\.(png|jpg|plist|ExportJson|fnt|mp3))\"");
    std::vector<Name> names;
    for (const char* folder : {"app", "frame", "games", "platform"}) {
        fs::path root = fs::path(SALON_SOURCE_DIR) / folder;
        // Iterating a folder that does not exist would throw.
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            // Needs to be a named variable: the iterator below refers to its characters throughout
            // the loop.
            std::string text = withoutLineComments(readFile(entry.path()));
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                names.push_back({(*it)[1].str(), entry.path().lexically_relative(SALON_SOURCE_DIR).string()});
            }
        }
    }
    return names;
}

// Files the game writes itself in the writable folder, not content.
const std::set<std::string> kWrittenByTheGame = {"photosLocation.plist", "location_photo_%i.jpg"};

// "image/pattern_%d_%d.png" becomes "(^|/)image/pattern_[0-9]+_[0-9]+\.png$". The start group lets
// folders precede the name but not a longer file name.
std::regex familyPattern(const std::string& name) {
    std::string rx = "(^|/)";
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '%') {
            // Steps over a width, so "%02d" is treated like "%d". A '%' that leads to neither 'd'
            // nor 'i' is kept as an ordinary character.
            std::size_t j = i + 1;
            while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
            if (j < name.size() && (name[j] == 'd' || name[j] == 'i')) {
                rx += "[0-9]+";
                // Leaves `i` on the conversion letter; the loop's increment then moves past it.
                i = j;
                continue;
            }
        }
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) rx += '\\';
        rx += c;
    }
    return std::regex(rx + "$");
}

}  // namespace

TEST(ContentNames, EveryNameInTheSourceIsListed) {
    content::ParseResult list = content::parseContentList(readFile(SALON_CONTENT_LIST));
    ASSERT_TRUE(list.errors.empty());
    std::vector<std::string> listed;
    for (const auto& e : list.entries) listed.push_back(e.path);

    std::vector<Name> names = namesInSource();
    // With no names found, the loop below would pass without checking anything.
    ASSERT_GT(names.size(), 50u) << "the scan found too little to be looking in the right place";
    for (const Name& n : names) {
        if (kWrittenByTheGame.count(n.text) || n.text.front() == '.') continue;  // a bare suffix
        bool found = false;
        if (n.text.find('%') != std::string::npos) {
            std::regex rx = familyPattern(n.text);
            for (const std::string& p : listed) found = found || std::regex_search(p, rx);
        } else {
            // "hc_model.png" is found in "image/hc_model.png" but not in "image/xhc_model.png",
            // because a '/' must come just before it. The size test runs first and keeps the
            // subtractions from wrapping below zero.
            for (const std::string& p : listed)
                found = found || p == n.text ||
                        (p.size() > n.text.size() && p.compare(p.size() - n.text.size(), n.text.size(), n.text) == 0 &&
                         p[p.size() - n.text.size() - 1] == '/');
        }
        EXPECT_TRUE(found) << n.file << " names \"" << n.text << "\", which content/content.list lacks";
    }
}
