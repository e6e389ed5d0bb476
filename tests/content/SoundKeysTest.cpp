#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "audio/ConfigDataTemplate.h"
#include "audio/SoundTemplate.h"
#include "support/TempDir.h"

// Every sound key the step layers play ("Sheet:name") must be a row of the
// sound table, or the child hears nothing and the log says "Can not find
// key".
namespace {

namespace fs = std::filesystem;

std::string withoutLineComments(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("//");
        out += (at == std::string::npos ? line : line.substr(0, at)) + "\n";
    }
    return out;
}

TEST(SoundKeys, EveryKeyTheStepsPlayIsARowOfTheSoundTable) {
    SoundTemplate::InitData();
    const std::regex key("\"([A-Z][A-Za-z0-9]*:[A-Za-z0-9_]+)\"");
    std::set<std::string> seen;
    const fs::path root = fs::path(SALON_SOURCE_DIR) / "games";
    ASSERT_TRUE(fs::exists(root));
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string text = withoutLineComments(testsupport::readFile(entry.path()));
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
            const std::string k = (*it)[1].str();
            seen.insert(k);
            EXPECT_NE(ConfigDataTemplate<SoundTemplate>::getData(k), nullptr)
                << entry.path().lexically_relative(SALON_SOURCE_DIR).string() << " plays \"" << k
                << "\", which the sound table lacks";
        }
    }
    // The scan looks where the steps are.
    EXPECT_TRUE(seen.count("Choose:choose_002"));
}

}  // namespace
