// The particle-file reader on any property list, and a system made from
// what it accepts, run for a while (short and long steps) and drawn.
#include <string>

#include "engine/particles/ParticleCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/textures/TextureCache.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    // The texture the seeds name.
    fuzzing::writeSamplePicture(fuzzing::sandboxFile("spark.png"), 8, 8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    const std::string path = fuzzing::sandboxFile("fuzz.plist");
    FUZZ_CHECK(fuzzing::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size)));
    eng::ParticleSystem* system = eng::ParticleSystem::create("fuzz.plist");
    if (system) {
        // Every particle runs the same code; past a few thousand they only
        // slow the search down.
        if (system->getTotalParticles() > 2000) system->setTotalParticles(2000);
        eng::Node* parent = eng::Node::create();
        parent->addChild(system);
        parent->setPosition(16, 16);
        system->setAutoRemoveOnFinish(size % 2 == 0);
        for (int i = 0; i < 6; ++i) system->update(1.f / 60.f);
        fuzzing::drawNode(parent, 32, 32);
        system->update(3.f);
        parent->setRotation(30.f);
        fuzzing::drawNode(parent, 32, 32);
        system->stopSystem();
        system->update(1.f / 60.f);
        system->resetSystem();
        system->update(1.f / 60.f);
        fuzzing::drawNode(parent, 32, 32);
    }
    eng::ParticleCache::getInstance().purge();
    eng::TextureCache::getInstance().removeUnusedTextures();
    fuzzing::endInput();
    return 0;
}
