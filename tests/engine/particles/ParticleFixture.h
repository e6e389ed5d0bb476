#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/particles/ParticleCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "support/SceneFolderTest.h"

// The running scene and folder of SceneFolderTest, for particle files.
class ParticleTest : public testsupport::SceneFolderTest {
protected:
    using Fields = std::map<std::string, std::string>;

    ParticleTest() : SceneFolderTest("salon-particles") {}

    void SetUp() override {
        SceneFolderTest::SetUp();
        eng::ParticleCache::getInstance().purge();
        eng::Random::srand(1);
        writePicture("spark.png", 4, 4, eng::Color4B(255, 255, 255, 255));
    }
    void TearDown() override {
        SceneFolderTest::TearDown();
        eng::ParticleCache::getInstance().purge();
    }

    // A gravity emitter that holds still: one particle a tenth of a second,
    // living a second, no speed, no variance. Fields replace or add entries;
    // a value in quotes is written as a string, anything else as a real.
    static Fields still() {
        return {{"maxParticles", "10"},       {"particleLifespan", "1"},   {"duration", "-1"},
                {"emitterType", "0"},         {"angle", "90"},             {"speed", "0"},
                {"startParticleSize", "8"},   {"finishParticleSize", "8"}, {"startColorRed", "1"},
                {"startColorGreen", "1"},     {"startColorBlue", "1"},     {"startColorAlpha", "1"},
                {"finishColorRed", "1"},      {"finishColorGreen", "1"},   {"finishColorBlue", "1"},
                {"finishColorAlpha", "1"},    {"blendFuncSource", "770"},  {"blendFuncDestination", "1"},
                {"textureFileName", "\"spark.png\""}};
    }
    static Fields with(Fields base, const Fields& changes) {
        for (const auto& [k, v] : changes) base[k] = v;
        return base;
    }

    static std::string plist(const Fields& fields) {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [k, v] : fields) {
            xml += "  <key>" + k + "</key>";
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                xml += "<string>" + v.substr(1, v.size() - 2) + "</string>\n";
            else
                xml += "<real>" + v + "</real>\n";
        }
        return xml + "</dict>\n</plist>\n";
    }

    std::string writeEmitter(const std::string& name, const Fields& fields) const { return write(name, plist(fields)); }

    // A system from fields, added to the scene.
    eng::ParticleSystem* emitter(const Fields& fields, const std::string& name = "emitter.plist") {
        writeEmitter(name, fields);
        eng::ParticleSystem* ps = eng::ParticleSystem::create(name);
        if (ps) scene_->addChild(ps);
        return ps;
    }
};
