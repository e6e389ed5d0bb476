// The colour panel's data, "ColorsValues.plist" and "itemCounts.plist",
// as any two texts (the input's two parts): the counts read as a defined
// number, and a panel of some colour kind is made, coloured, shown and run.
#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "frame/ColorsOption.h"
#include "frame/ItemCounts.h"
#include "support/FuzzSupport.h"

namespace {

const char* const kContentIds[] = {
    "colors_nestUseId_0", "colors_nestUseId_1", "colors_nestUseId_2",  "colors_nestUseId_3",
    "colors_nestUseId_4", "colors_nestUseId_5", "colors_nestUseId_6",  "pattern_nestUseId_0",
    "pattern_nestUseId_1", "pattern_nestUseId_2", "colors_nestUseId_7", "",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The panel's pictures and sparkle from the placeholder content.
    fuzzing::setUp({"image", "particles"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    const std::vector<std::string> parts =
        fuzzing::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    FUZZ_CHECK(fuzzing::writeFile(fuzzing::sandboxFile(ColorsOption::kColorsFile), parts[0]));
    FUZZ_CHECK(fuzzing::writeFile(fuzzing::sandboxFile(ItemCounts::kFileName), parts.size() > 1 ? parts[1] : ""));

    for (const char* id : kContentIds) {
        const int count = ItemCounts::forContentId(id);
        FUZZ_CHECK(count >= 0 && count <= ItemCounts::kMaxCount);
    }

    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* step = eng::Layer::create();
    scene->addChild(step);
    director.runWithScene(scene);
    director.tick(1.f / 60.f);

    const auto type = static_cast<ColorsType>(size % 7);
    ColorsOption* panel = ColorsOption::createWithColorsType(type);
    FUZZ_CHECK(panel != nullptr);
    FUZZ_CHECK(panel->getItemCount() >= 0);
    FUZZ_CHECK(panel->getItemCount() == ItemCounts::forContentId(panel->getColorsId()));
    for (int i = -1; i <= panel->getItemCount() && i < 64; ++i) (void)panel->getColor3B(i);
    (void)panel->getColor3B(1 << 30);
    step->addChild(panel, 2);
    panel->showOption(0.f);
    for (int i = 0; i < 50; ++i) director.tick(1.f / 60.f);

    // The panel's pictures stay cached from one input to the next, as in a run.
    fuzzing::resetDirector();
    fuzzing::endInput();
    return 0;
}
