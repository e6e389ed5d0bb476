/*
 * Translates the dictionary of a particle file into a ParticleConfig. Reader fetches values and
 * replaces missing or unusable ones, and fromDictionary maps them onto the emitter settings, then
 * handles the texture names and the embedded picture. Only a missing or too small particle count
 * rejects the file; other damage falls back to defaults, so one bad value does not lose the
 * effect.
 */
#include "engine/particles/ParticleConfig.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/particles/EmbeddedData.h"

namespace eng {

namespace {

// A damaged count must not turn into an allocation the device cannot make.
constexpr int kMaxParticles = 100000;

class Reader {
public:
    // Keeps a reference, so the dictionary must outlive the reader.
    explicit Reader(const Dictionary& d) : dict_(d) {}

    float num(const char* key, float fallback = 0.f) const {
        if (!dict_.get(key)) return fallback;
        const double v = dict_.doubleFor(key, fallback);
        // Infinity or NaN would spread through all later particle arithmetic, so it counts as a
        // missing value.
        return std::isfinite(v) ? static_cast<float>(v) : fallback;
    }
    // A code number (a kind, a blend factor): whole part of the value, or
    // the fallback when it lies outside the range of the type.
    int code(const char* key, int fallback) const {
        const float v = num(key, static_cast<float>(fallback));
        // The range is checked before the cast because converting a float that does not fit an int
        // is undefined. The fraction is cut off, so 1.9 becomes 1.
        return v > -2147483648.f && v < 2147483648.f ? static_cast<int>(v) : fallback;
    }
    std::uint32_t factor(const char* key, std::uint32_t fallback) const {
        const float v = num(key, static_cast<float>(fallback));
        // Values between -1 and 0 truncate to 0, which is why the lower bound is -1. The largest
        // float below the upper bound is 4294967040, so no accepted value can collide with
        // kNoFactor.
        return v > -1.f && v < 4294967296.f ? static_cast<std::uint32_t>(v) : kNoFactor;
    }
    // No blend factor has this value; drawing then falls back and says so.
    static constexpr std::uint32_t kNoFactor = 0xFFFFFFFFu;
    // A missing channel reads as 0, alpha included, so a colour without an alpha key is fully
    // transparent.
    Color4F color(const std::string& prefix) const {
        return {num((prefix + "Red").c_str()), num((prefix + "Green").c_str()), num((prefix + "Blue").c_str()),
                num((prefix + "Alpha").c_str())};
    }
    bool has(const char* key) const { return dict_.get(key) != nullptr; }
    std::string text(const char* key) const { return dict_.stringFor(key); }

private:
    const Dictionary& dict_;
};

std::string folderOf(const std::string& path) {
    // Keeps the slash so that a file name can be appended directly: "fx/fire.plist" gives "fx/",
    // and a bare name gives an empty string.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::shared_ptr<const ParticleConfig> ParticleConfig::fromDictionary(const Dictionary& dict,
                                                                     const std::string& sourcePath) {
    const Reader r(dict);
    if (!r.has("maxParticles")) {
        engineLog("ParticleSystem: \"%s\" is not a particle file (no maxParticles)", sourcePath.c_str());
        return nullptr;
    }
    const float maxParticles = r.num("maxParticles");
    // Tested before truncation, so 0.5 is refused instead of becoming a system with 0 particles.
    if (!(maxParticles >= 1.f)) {
        engineLog("ParticleSystem: \"%s\" has no room for particles", sourcePath.c_str());
        return nullptr;
    }

    auto cfg = std::make_shared<ParticleConfig>();
    cfg->sourcePath = sourcePath;
    EmitterSettings& s = cfg->settings;

    // Compared as a float, since a huge count would not survive the cast to int below.
    if (maxParticles > static_cast<float>(kMaxParticles)) {
        engineLog("ParticleSystem: \"%s\" asks for %.0f particles; keeping %d", sourcePath.c_str(), maxParticles,
                  kMaxParticles);
        s.totalParticles = kMaxParticles;
    } else {
        s.totalParticles = static_cast<int>(maxParticles);
    }

    const int type = r.code("emitterType", 0);
    // Any code other than 1 means gravity mode, just as unknown position codes below mean Free.
    s.mode = type == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    const int pos = r.code("positionType", 0);
    s.positionType = pos == 1   ? ParticlePositionType::Relative
                     : pos == 2 ? ParticlePositionType::Grouped
                                : ParticlePositionType::Free;

    s.duration = r.num("duration", EmitterSettings::kForever);
    // Every negative duration becomes exactly kForever, because the update compares against that
    // value. Zero stays zero and ends emission after the first update.
    if (s.duration < 0.f) s.duration = EmitterSettings::kForever;
    // The rate below divides by this: 500 particles living 2 seconds give 250 per second. With a
    // life of 0 and no rate in the file the rate is 0 and nothing is emitted.
    s.life = std::max(0.f, r.num("particleLifespan"));
    s.lifeVar = r.num("particleLifespanVariance");
    // Files give no rate; a full emitter replaces each particle as it dies.
    s.emissionRate = r.has("emissionRate") ? std::max(0.f, r.num("emissionRate"))
                     : s.life > 0.f      ? static_cast<float>(s.totalParticles) / s.life
                                         : 0.f;
    s.angle = r.num("angle");
    s.angleVar = r.num("angleVariance");

    s.gravity = {r.num("gravityx"), r.num("gravityy")};
    s.speed = r.num("speed");
    s.speedVar = r.num("speedVariance");
    s.radialAccel = r.num("radialAcceleration");
    s.radialAccelVar = r.num("radialAccelVariance");
    s.tangentialAccel = r.num("tangentialAcceleration");
    s.tangentialAccelVar = r.num("tangentialAccelVariance");
    s.rotationIsDir = r.num("rotationIsDir") != 0.f;

    // The file's maximum is the radius at birth and its minimum the radius at death, so particles
    // normally travel inwards.
    s.startRadius = r.num("maxRadius");
    s.startRadiusVar = r.num("maxRadiusVariance");
    s.endRadius = r.num("minRadius");
    s.endRadiusVar = r.num("minRadiusVariance");
    s.rotatePerSecond = r.num("rotatePerSecond");
    s.rotatePerSecondVar = r.num("rotatePerSecondVariance");

    s.startSize = r.num("startParticleSize");
    s.startSizeVar = r.num("startParticleSizeVariance");
    // A missing key selects the "same as start" value, and the variance on the next line then has
    // no effect.
    s.endSize = r.num("finishParticleSize", EmitterSettings::kEndSizeSameAsStart);
    s.endSizeVar = r.num("finishParticleSizeVariance");
    s.startColor = r.color("startColor");
    s.startColorVar = r.color("startColorVariance");
    s.endColor = r.color("finishColor");
    s.endColorVar = r.color("finishColorVariance");
    s.startSpin = r.num("rotationStart");
    s.startSpinVar = r.num("rotationStartVariance");
    s.endSpin = r.num("rotationEnd");
    s.endSpinVar = r.num("rotationEndVariance");

    s.sourcePosition = {r.num("sourcePositionx"), r.num("sourcePositiony")};
    s.posVar = {r.num("sourcePositionVariancex"), r.num("sourcePositionVariancey")};

    s.blendSrc = r.factor("blendFuncSource", s.blendSrc);
    s.blendDst = r.factor("blendFuncDestination", s.blendDst);

    cfg->textureFileName = r.text("textureFileName");
    cfg->textureFolder = folderOf(sourcePath);
    // Only a negative value marks the picture as flipped; a missing key reads as 1.
    cfg->embeddedFlipped = r.num("yCoordFlipped", 1.f) < 0.f;
    const std::string embedded = r.text("textureImageData");
    if (!embedded.empty()) {
        auto raw = decodeBase64(embedded);
        auto image = raw ? inflateIfCompressed(*raw) : std::nullopt;
        // An empty result counts as damage too. The config is still returned, only without an
        // embedded picture.
        if (image && !image->empty()) {
            cfg->embeddedImage = std::move(*image);
        } else {
            engineLog("ParticleSystem: \"%s\" carries a damaged picture; drawing without it", sourcePath.c_str());
        }
    }
    return cfg;
}

}  // namespace eng
