#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Scene.h"
#include "support/SceneFolderTest.h"

// The running scene and folder of SceneFolderTest, for export files.
class ArmatureTest : public testsupport::SceneFolderTest {
protected:
    static constexpr float kQuarterTurn = static_cast<float>(M_PI / 2);
    using Json = nlohmann::json;

    ArmatureTest() : SceneFolderTest("salon-armature") {}

    void SetUp() override {
        SceneFolderTest::SetUp();
        eng::ArmatureDataManager::getInstance().purge();
        // The walker's pictures.
        writePicture("body.png", 20, 10, eng::Color4B(200, 0, 0, 255));
        writePicture("arm.png", 8, 4, eng::Color4B(0, 200, 0, 255));
        writePicture("arm2.png", 6, 6, eng::Color4B(0, 0, 200, 255));
    }
    void TearDown() override {
        SceneFolderTest::TearDown();
        eng::ArmatureDataManager::getInstance().purge();
    }

public:
    // "walker": a body at (100, 50) with an arm 10 to its right. Movements:
    //   wave  30 frames, once: the arm goes out 90 and down 20, doubling its
    //         x-scale and showing its second picture on the way;
    //   spin  20 frames, looping: the body turns a quarter clockwise by
    //         frame 10 and back;
    //   slow  30 frames spread over 60, once: the arm goes out 60;
    //   reach 10 frames, once, blended in over 10: the arm held 100 out.
    static Json walker(const std::string& name = "walker") {
        Json bones = Json::array();
        bones.push_back({{"name", "body"}, {"parent", ""}, {"x", 100}, {"y", 50}, {"z", 1}, {"cX", 1}, {"cY", 1},
                         {"kX", 0}, {"kY", 0},
                         {"display_data", {{{"name", "body.png"}, {"skin_data", {{{"x", 0}, {"y", 0}}}}}}}});
        bones.push_back({{"name", "arm"}, {"parent", "body"}, {"x", 10}, {"y", 0}, {"z", 2},
                         {"display_data",
                          {{{"name", "arm.png"}, {"skin_data", {{{"x", 4}, {"y", 0}}}}},
                           {{"name", "arm2.png"}, {"skin_data", {{{"x", 4}, {"y", 0}}}}}}}});
        Json wave = {{"name", "wave"}, {"dr", 30}, {"lp", false}, {"to", 0}, {"drTW", 30},
                     {"mov_bone_data",
                      {{{"name", "arm"},
                        {"frame_data",
                         {{{"fi", 0}, {"x", 0}, {"dI", 0}},
                          {{"fi", 10}, {"x", 30}, {"cX", 2}, {"kX", 0.5}, {"kY", -0.5}, {"dI", 1}, {"z", 5}},
                          {{"fi", 30}, {"x", 90}, {"y", -20}, {"dI", 1}}}}}}}};
        Json spin = {{"name", "spin"}, {"dr", 20}, {"lp", true}, {"to", 0}, {"drTW", 20},
                     {"mov_bone_data",
                      {{{"name", "body"},
                        {"frame_data",
                         {{{"fi", 0}},
                          {{"fi", 10}, {"kX", kQuarterTurn}, {"kY", -kQuarterTurn}},
                          {{"fi", 20}}}}}}}};
        Json slow = {{"name", "slow"}, {"dr", 30}, {"lp", false}, {"drTW", 60},
                     {"mov_bone_data",
                      {{{"name", "arm"}, {"frame_data", {{{"fi", 0}}, {{"fi", 30}, {"x", 60}}}}}}}};
        Json reach = {{"name", "reach"}, {"dr", 10}, {"lp", false}, {"to", 10},
                      {"mov_bone_data",
                       {{{"name", "arm"}, {"frame_data", {{{"fi", 0}, {"x", 100}}, {{"fi", 10}, {"x", 100}}}}}}}};
        return {{"armature_data", {{{"name", name}, {"bone_data", bones}}}},
                {"animation_data", {{{"name", name}, {"mov_data", {wave, spin, slow, reach}}}}}};
    }

protected:
    using SceneFolderTest::write;
    std::string write(const std::string& name, const Json& j) const { return write(name, j.dump(1)); }

    // Loads the walker file and makes an armature on the scene.
    eng::Armature* walkerOnScene() {
        write("walker.ExportJson", walker());
        if (!eng::ArmatureDataManager::getInstance().addArmatureFileInfo("walker.ExportJson")) return nullptr;
        eng::Armature* a = eng::Armature::create("walker");
        if (a) scene_->addChild(a);
        return a;
    }
};
