/*
 * Turns one manifest entry into a skeleton JSON document with a single bone, an optional picture
 * on it and a list of animations. The options are parsed and checked first, the JSON tree is built
 * alongside, and the file is written as the last step, so a malformed option returns false with a
 * message in error and leaves no output behind. The bone is called "body" both in the skeleton and
 * in each animation's bone data, and the two must stay equal for the keys to refer to it.
 */
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <sstream>

#include "Writers.h"

namespace content {

namespace {
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    // Empty parts are dropped, so later fields move up: "idle::loop" gives "idle" and "loop", and
    // "loop" is then read as the frame count and refused.
    while (std::getline(ss, part, sep))
        if (!part.empty()) out.push_back(part);
    return out;
}
}  // namespace

// One bone showing one picture; each animation is a gentle bob of that bone
// over its frames, enough to see it play and to time its end.
bool writeArmature(const Entry& e, const std::string& outDir, std::string& error) {
    std::string base = e.path.substr(e.path.rfind('/') == std::string::npos ? 0 : e.path.rfind('/') + 1);
    // The default name stops at the first dot, so "a/b.c.json" gives "b".
    std::string name = e.get("name", base.substr(0, base.find('.')));
    std::string picture = e.get("picture");
    nlohmann::json bone = {{"name", "body"}, {"parent", ""}, {"x", 0}, {"y", 0}, {"z", 0},
                           {"cX", 1},        {"cY", 1},      {"kX", 0}, {"kY", 0}};
    bone["display_data"] = nlohmann::json::array();
    // offset=X,Y: where the picture's centre lies in the bone's space, so a
    // working point given in the armature's space can fall on the picture.
    double offsetX = 0, offsetY = 0;
    if (const std::string offset = e.get("offset"); !offset.empty()) {
        char* end = nullptr;
        offsetX = std::strtod(offset.c_str(), &end);
        // An unmoved end means no number was read. For "12,-4" the first parse stops at the comma
        // and the second must reach the terminator, so trailing text is refused.
        if (end == offset.c_str() || *end != ',') {
            error = "offset needs X,Y, got " + offset;
            return false;
        }
        const char* y = end + 1;
        offsetY = std::strtod(y, &end);
        if (end == y || *end != '\0') {
            error = "offset needs X,Y, got " + offset;
            return false;
        }
    }
    if (!picture.empty()) {
        bone["display_data"].push_back(
            {{"name", picture},
             {"skin_data", {{{"x", offsetX}, {"y", offsetY}, {"cX", 1}, {"cY", 1}, {"kX", 0}, {"kY", 0}}}}});
    }
    nlohmann::json movs = nlohmann::json::array();
    // animations=name:frames[:loop],...
    for (const std::string& anim : split(e.get("animations", "idle:30:loop"), ',')) {
        auto parts = split(anim, ':');
        if (parts.size() < 2) {
            error = "animation needs name:frames, got " + anim;
            return false;
        }
        // atoi gives 0 for text without a leading number, which the check below refuses.
        int frames = std::atoi(parts[1].c_str());
        if (frames <= 0) {
            error = "animation frames must be positive: " + anim;
            return false;
        }
        bool loop = parts.size() > 2 && parts[2] == "loop";
        nlohmann::json frameData = nlohmann::json::array();
        frameData.push_back({{"fi", 0}, {"x", 0}, {"y", 0}, {"z", 0}, {"cX", 1}, {"cY", 1}, {"kX", 0}, {"kY", 0}, {"dI", 0}});
        // The raised key sits at half the length: 30 frames give keys at 0, 15 and 30, the last
        // equal to the first so a loop closes without a jump.
        frameData.push_back(
            {{"fi", frames / 2}, {"x", 0}, {"y", 6}, {"z", 0}, {"cX", 1.05}, {"cY", 1.05}, {"kX", 0}, {"kY", 0}, {"dI", 0}});
        frameData.push_back({{"fi", frames}, {"x", 0}, {"y", 0}, {"z", 0}, {"cX", 1}, {"cY", 1}, {"kX", 0}, {"kY", 0}, {"dI", 0}});
        movs.push_back({{"name", parts[0]},
                        {"dr", frames},
                        {"lp", loop},
                        {"to", 0},
                        {"drTW", frames},
                        {"mov_bone_data", {{{"name", "body"}, {"frame_data", frameData}}}}});
    }
    nlohmann::json doc = {
        {"armature_data", {{{"name", name}, {"bone_data", {bone}}}}},
        {"animation_data", {{{"name", name}, {"mov_data", movs}}}},
    };
    if (!writeTextFile(outDir + "/" + e.path, doc.dump(1))) {
        error = "cannot write " + e.path;
        return false;
    }
    return true;
}

}  // namespace content
