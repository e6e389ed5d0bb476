/*
 * Writes a particle effect as a property list, starting from built-in defaults and laying the
 * entry's attributes over them. The attributes are checked before anything is written, so a bad
 * number leaves no file behind. Apart from the texture name, the values are stored as floats.
 */
#include <map>

#include "Writers.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"

namespace content {

bool writeParticle(const Entry& e, const std::string& outDir, std::string& error) {
    // A small burst of sparkles; any field can be overridden in the list.
    std::map<std::string, double> fields = {
        {"maxParticles", 30},          {"duration", 0.5},
        {"emitterType", 0},            {"angle", 90},
        {"angleVariance", 180},        {"speed", 120},
        {"speedVariance", 40},         {"gravityx", 0},
        {"gravityy", -60},             {"radialAcceleration", 0},
        {"radialAccelVariance", 0},    {"tangentialAcceleration", 0},
        {"tangentialAccelVariance", 0}, {"particleLifespan", 0.8},
        {"particleLifespanVariance", 0.2}, {"startParticleSize", 24},
        {"startParticleSizeVariance", 8}, {"finishParticleSize", 6},
        {"finishParticleSizeVariance", 0}, {"sourcePositionx", 0},
        {"sourcePositiony", 0},        {"sourcePositionVariancex", 10},
        {"sourcePositionVariancey", 10}, {"startColorRed", 1},
        {"startColorGreen", 0.9},      {"startColorBlue", 0.5},
        {"startColorAlpha", 1},        {"startColorVarianceRed", 0},
        {"startColorVarianceGreen", 0}, {"startColorVarianceBlue", 0},
        {"startColorVarianceAlpha", 0}, {"finishColorRed", 1},
        {"finishColorGreen", 1},       {"finishColorBlue", 1},
        {"finishColorAlpha", 0},       {"finishColorVarianceRed", 0},
        {"finishColorVarianceGreen", 0}, {"finishColorVarianceBlue", 0},
        {"finishColorVarianceAlpha", 0}, {"blendFuncSource", 770},
        {"blendFuncDestination", 1},   {"maxRadius", 100},
        {"maxRadiusVariance", 0},      {"minRadius", 0},
        {"rotatePerSecond", 0},        {"rotatePerSecondVariance", 0},
        {"rotationStart", 0},          {"rotationStartVariance", 0},
        {"rotationEnd", 0},            {"rotationEndVariance", 0},
    };
    eng::Dictionary* dict = eng::Dictionary::create();
    for (const auto& [key, value] : e.attrs) {
        // The texture is a file name and would fail the number check; it is stored separately
        // after the loop.
        if (key == "texture") continue;
        char* end = nullptr;
        double v = std::strtod(value.c_str(), &end);
        // The first test catches text with no number at all, the empty value included; the second
        // catches leftovers, so "12px" is refused rather than read as 12.
        if (end == value.c_str() || *end != '\0') {
            error = "particle field " + key + " is not a number";
            return false;
        }
        // speed=200 replaces the default 120. A key that is not among the defaults is added and
        // written too, so a misspelled name raises no error and leaves the intended field at its
        // default.
        fields[key] = v;
    }
    for (const auto& [key, value] : fields) dict->set(key, eng::Float::create(value));
    // Only the name is recorded; nothing here checks that the texture exists.
    dict->set("textureFileName", eng::String::create(e.get("texture", "particle_dot.png")));
    std::string path = outDir + "/" + e.path;
    if (!makeParentFolders(path) || !eng::PropertyList::writeDictionary(dict, path)) {
        error = "cannot write " + e.path;
        return false;
    }
    return true;
}

}  // namespace content
