// The armature reader on any ".ExportJson" text, and every armature it
// defines made, animated (each movement, short and long steps) and drawn.
#include <string>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureFileReader.h"
#include "engine/textures/TextureCache.h"
#include "support/FuzzSupport.h"

namespace {

// These limits bound the work for one input, however many armatures or movements its text defines.
constexpr std::size_t kMaxArmatures = 4;
constexpr int kMaxMovements = 6;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    // The picture the seeds' displays name.
    fuzzing::writeSamplePicture(fuzzing::sandboxFile("part.png"), 8, 12);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzzing::sandboxFile("fuzz.ExportJson");
    FUZZ_CHECK(fuzzing::writeFile(path, text));

    // The same text is read twice, directly and through the file, and both ways must agree on
    // whether it is valid. That check also makes it sure that the parsed data is not null in the
    // branch below.
    auto parsed = eng::ArmatureFileReader::parse(text, "fuzz.ExportJson");
    eng::ArmatureDataManager& manager = eng::ArmatureDataManager::getInstance();
    const bool added = manager.addArmatureFileInfo("fuzz.ExportJson");
    FUZZ_CHECK(added == (parsed != nullptr));
    if (added) {
        std::size_t made = 0;
        for (const eng::ArmatureData& a : parsed->armatures) {
            // The count is compared before it grows, so armatures 0 to 3 are made and the fifth
            // ends the loop.
            if (made++ == kMaxArmatures) break;
            eng::Armature* armature = eng::Armature::create(a.name);
            FUZZ_CHECK(armature != nullptr);
            (void)armature->boundingBox();
            armature->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            armature->setPosition(16, 16);
            fuzzing::drawNode(armature, 32, 32);
            eng::ArmatureAnimation* animation = armature->getAnimation();
            const int movements = std::min(animation->getMovementCount(), kMaxMovements);
            for (int m = 0; m < movements; ++m) {
                // Odd movements pass 0 as the second argument, and every third one, 2 and 5,
                // passes 0 as the last. Movements 0 to 5 thus cover all four combinations.
                animation->playByIndex(m, m % 2 ? 0 : eng::ArmatureAnimation::kFromData,
                                       eng::ArmatureAnimation::kFromData, m % 3 == 2 ? 0 : eng::ArmatureAnimation::kFromData);
                for (int i = 0; i < 4; ++i) armature->update(1.f / 60.f);
                // After four short frames, about 0.07 seconds, one step of 2.5 seconds makes the
                // animation take a long jump at once.
                armature->update(2.5f);
                (void)animation->isPlaying();
                (void)armature->displayBox();
                fuzzing::drawNode(armature, 32, 32);
            }
            for (const std::string& name : animation->getMovementNames()) {
                animation->play(name);
                armature->update(1.f / 30.f);
                // One name is enough to try playing by name; the loop form also copes with an
                // empty list.
                break;
            }
        }
        manager.removeArmatureFileInfo("fuzz.ExportJson");
    }
    // Holds for refused texts too: a failed load must leave no entry behind.
    FUZZ_CHECK(manager.fileCount() == 0);
    // Keeps pictures loaded for this input from piling up over the run.
    eng::TextureCache::getInstance().removeUnusedTextures();
    fuzzing::endInput();
    return 0;
}
