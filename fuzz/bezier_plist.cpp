// The bridge's Bezier reader on any property list, with any duration, open
// and closed; the curves it gives are run on a node for a while.
#include <cmath>
#include <limits>
#include <string>

#include "engine/actions/Sequence.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/RXUtils.h"
#include "support/FuzzSupport.h"

namespace {

// Besides ordinary lengths, these cover zero, negative, tiny, huge and not-a-number durations.
const float kDurations[] = {1.f, 0.f, 0.25f, -1.f, 1e-30f, 1e30f, std::numeric_limits<float>::quiet_NaN()};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    const std::string path = fuzzing::sandboxFile("path.plist");
    FUZZ_CHECK(fuzzing::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size)));
    // The input's size picks the duration, so the same input repeats the same run: 10 bytes give
    // 10 % 7 = 3, which is -1.
    const float duration = kDurations[size % (sizeof kDurations / sizeof kDurations[0])];

    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    director.tick(1.f / 60.f);
    for (bool closed : {false, true}) {
        eng::Array* curves = RXUtils::readBezierActionPlist(path.c_str(), duration, closed);
        // Even a list that cannot be read must give an array, perhaps an empty one, and not null.
        FUZZ_CHECK(curves != nullptr);
        for (eng::Ref* item : curves->items()) {
            // The result is nested: each outer item is the array of one curve's steps, and each
            // step must be a timed action to fit into a sequence.
            auto* actions = dynamic_cast<eng::Array*>(item);
            FUZZ_CHECK(actions != nullptr);
            std::vector<eng::TimedAction*> steps;
            for (eng::Ref* a : actions->items()) {
                auto* step = dynamic_cast<eng::TimedAction*>(a);
                FUZZ_CHECK(step != nullptr);
                steps.push_back(step);
            }
            // A curve without steps gets no node, so no sequence is made from an empty list.
            if (steps.empty()) continue;
            eng::Node* node = eng::Node::create();
            scene->addChild(node);
            node->runAction(eng::Sequence::create(steps));
        }
        for (int i = 0; i < 4; ++i) director.tick(1.f / 60.f);
        // Four normal frames are followed by one jump of five seconds, far longer than a frame.
        director.tick(5.f);
        // The open curves' nodes go before the closed pass, so each pass runs only its own.
        scene->removeAllChildren();
    }
    fuzzing::resetDirector();
    fuzzing::endInput();
    return 0;
}
