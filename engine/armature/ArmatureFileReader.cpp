/*
 * Parses export JSON into the armature structures. Picture pivots are collected first, because the
 * displays of each armature look theirs up; then come the armatures, whose bones are put in
 * parent-first order, and the animations. Scalar fields of the wrong type fall back to defaults,
 * while broken structure throws a Failure, which parse logs and turns into null, so a caller gets
 * a whole file or nothing.
 */
#include "engine/armature/ArmatureFileReader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {

namespace {

using Json = nlohmann::json;

// Thrown by the helpers below and caught in parse, which adds the source name to the message.
struct Failure {
    std::string why;
};

// Booleans read as 1 or 0. Strings, nulls and numbers that are not finite give the fallback, just
// as an absent key does.
float num(const Json& obj, const char* key, float fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (it->is_number()) {
        const double v = it->get<double>();
        return std::isfinite(v) ? static_cast<float>(v) : fallback;
    }
    if (it->is_boolean()) return it->get<bool>() ? 1.f : 0.f;
    return fallback;
}

// Rounds to the nearest whole number, halves away from zero, so 2.5 gives 3. Values pass through a
// float, so whole numbers above 16777216 may lose their last digits. The range check comes before
// the conversion because an int could not hold much larger values.
int integer(const Json& obj, const char* key, int fallback) {
    const float v = num(obj, key, static_cast<float>(fallback));
    if (v > 1e9f || v < -1e9f) return fallback;
    return static_cast<int>(std::lround(v));
}

// Takes true and false as well as numbers, where anything but zero is true.
bool flag(const Json& obj, const char* key, bool fallback) { return num(obj, key, fallback ? 1.f : 0.f) != 0.f; }

std::string text(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A list under key: absent is empty, anything but a list of objects fails.
const Json& list(const Json& obj, const char* key, const char* where) {
    // Static because the function returns a reference, which must outlive the call.
    static const Json empty = Json::array();
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return empty;
    if (!it->is_array()) throw Failure{std::string(where) + ": \"" + key + "\" is not a list"};
    for (const Json& e : *it)
        if (!e.is_object()) throw Failure{std::string(where) + ": \"" + key + "\" holds a non-object"};
    return *it;
}

BoneTransform transformOf(const Json& obj) {
    BoneTransform t;
    t.x = num(obj, "x", 0.f);
    t.y = num(obj, "y", 0.f);
    t.scaleX = num(obj, "cX", 1.f);
    t.scaleY = num(obj, "cY", 1.f);
    t.skewX = num(obj, "kX", 0.f);
    t.skewY = num(obj, "kY", 0.f);
    return t;
}

std::string stem(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Picture pivots, when the file lists them, by name with and without extension.
std::map<std::string, Vec2> pivots(const Json& root) {
    std::map<std::string, Vec2> out;
    for (const Json& t : list(root, "texture_data", "texture_data")) {
        const std::string name = text(t, "name");
        if (name.empty()) continue;
        const Vec2 p(num(t, "pX", 0.5f), num(t, "pY", 0.5f));
        // A full name overwrites an earlier entry, whereas the short form below is added only if
        // still free: after "hand.png" and "hand.jpg", "hand" keeps the pivot of the first.
        out[name] = p;
        out.emplace(stem(name), p);
    }
    return out;
}

// Resolves parent names to indexes and fills updateOrder. It needs the complete bone list, since a
// child may come before its parent in the file.
void orderBones(ArmatureData& a) {
    const int n = static_cast<int>(a.bones.size());
    for (int i = 0; i < n; ++i) {
        BoneData& b = a.bones[static_cast<std::size_t>(i)];
        if (b.parent.empty()) continue;
        b.parentIndex = a.boneIndex(b.parent);
        if (b.parentIndex < 0)
            throw Failure{"armature \"" + a.name + "\": bone \"" + b.name + "\" has an unknown parent \"" + b.parent + "\""};
    }
    // 0 unvisited, 1 on the current path, 2 placed
    std::vector<int> state(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        std::vector<int> path;
        int cur = i;
        // Climbs from the bone until it passes a root or meets a bone already visited.
        while (cur >= 0 && state[static_cast<std::size_t>(cur)] == 0) {
            state[static_cast<std::size_t>(cur)] = 1;
            path.push_back(cur);
            cur = a.bones[static_cast<std::size_t>(cur)].parentIndex;
        }
        // Earlier climbs left their bones at 2, so a 1 here was set during this climb and the
        // chain has closed on itself.
        if (cur >= 0 && state[static_cast<std::size_t>(cur)] == 1)
            throw Failure{"armature \"" + a.name + "\": bone \"" + a.bones[static_cast<std::size_t>(cur)].name +
                          "\" is its own ancestor"};
        // The path runs from child to ancestor, so it is placed in reverse. If bone 0 has parent 1
        // and bone 1 has parent 2, the path 0, 1, 2 gives the order 2, 1, 0.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            state[static_cast<std::size_t>(*it)] = 2;
            a.updateOrder.push_back(*it);
        }
    }
}

ArmatureData armatureOf(const Json& j, const std::map<std::string, Vec2>& pivotOf) {
    ArmatureData a;
    a.name = text(j, "name");
    if (a.name.empty()) throw Failure{"an armature has no name"};
    for (const Json& jb : list(j, "bone_data", "bone_data")) {
        BoneData b;
        b.name = text(jb, "name");
        if (b.name.empty()) throw Failure{"armature \"" + a.name + "\": a bone has no name"};
        // Parents and animation tracks refer to bones by name, so a name must identify a single
        // bone.
        if (a.boneIndex(b.name) >= 0) throw Failure{"armature \"" + a.name + "\": two bones named \"" + b.name + "\""};
        b.parent = text(jb, "parent");
        b.base = transformOf(jb);
        b.z = integer(jb, "z", 0);
        for (const Json& jd : list(jb, "display_data", "display_data")) {
            DisplayData d;
            d.name = text(jd, "name");
            const Json& skins = list(jd, "skin_data", "skin_data");
            // Only the first skin is used; without one the display keeps the default transform.
            if (!skins.empty()) d.skin = transformOf(skins.front());
            auto pv = pivotOf.find(d.name);
            // The exact name is tried before the one without extension. If neither is listed, the
            // pivot stays at the picture's centre.
            if (pv == pivotOf.end()) pv = pivotOf.find(stem(d.name));
            if (pv != pivotOf.end()) d.pivot = pv->second;
            b.displays.push_back(std::move(d));
        }
        a.bones.push_back(std::move(b));
    }
    orderBones(a);
    return a;
}

MovementData movementOf(const Json& j) {
    MovementData m;
    m.name = text(j, "name");
    int lastFrame = 0;
    for (const Json& jb : list(j, "mov_bone_data", "mov_bone_data")) {
        MovementBoneData mb;
        mb.name = text(jb, "name");
        for (const Json& jf : list(jb, "frame_data", "frame_data")) {
            FrameData f;
            // Negative frame indexes are moved to 0.
            f.index = std::max(0, integer(jf, "fi", 0));
            f.delta = transformOf(jf);
            f.z = integer(jf, "z", 0);
            f.displayIndex = integer(jf, "dI", 0);
            f.tween = flag(jf, "tweenFrame", true);
            lastFrame = std::max(lastFrame, f.index);
            mb.frames.push_back(f);
        }
        // Sampling relies on ascending indexes. The stable sort keeps keys with equal indexes in
        // file order, so which of them takes effect does not vary.
        std::stable_sort(mb.frames.begin(), mb.frames.end(),
                         [](const FrameData& x, const FrameData& y) { return x.index < y.index; });
        m.bones.push_back(std::move(mb));
    }
    // Without a usable duration the highest key index over all bones serves: keys at 0, 12 and 30
    // give 30.
    m.duration = std::max(0, integer(j, "dr", lastFrame));
    m.loop = flag(j, "lp", true);
    m.durationTo = std::max(0, integer(j, "to", 0));
    m.durationTween = std::max(0, integer(j, "drTW", 0));
    return m;
}

}  // namespace

std::shared_ptr<const ArmatureFileData> ArmatureFileReader::parse(const std::string& json,
                                                                  const std::string& sourceName) {
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // catches.
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engineLog("Armature: \"%s\" is not an armature file (no JSON object)", sourceName.c_str());
        return nullptr;
    }
    if (!root.contains("armature_data")) {
        engineLog("Armature: \"%s\" is not an armature file (no armature_data)", sourceName.c_str());
        return nullptr;
    }
    auto data = std::make_shared<ArmatureFileData>();
    data->path = sourceName;
    try {
        const auto pivotOf = pivots(root);
        for (const Json& ja : list(root, "armature_data", "armature_data"))
            data->armatures.push_back(armatureOf(ja, pivotOf));
        for (const Json& jn : list(root, "animation_data", "animation_data")) {
            AnimationData an;
            an.name = text(jn, "name");
            for (const Json& jm : list(jn, "mov_data", "mov_data")) an.movements.push_back(movementOf(jm));
            data->animations.push_back(std::move(an));
        }
    } catch (const Failure& f) {
        engineLog("Armature: \"%s\" is damaged: %s", sourceName.c_str(), f.why.c_str());
        // One bad entry rejects the file; the partly filled data is released here.
        return nullptr;
    }
    return data;
}

// The full path doubles as the source name in log lines and in the data's path.
std::shared_ptr<const ArmatureFileData> ArmatureFileReader::read(const std::string& fullPath) {
    auto bytes = FileUtils::getInstance().getFileData(fullPath);
    if (!bytes) {
        engineLog("Armature: cannot read \"%s\"", fullPath.c_str());
        return nullptr;
    }
    return parse(*bytes, fullPath);
}

}  // namespace eng
