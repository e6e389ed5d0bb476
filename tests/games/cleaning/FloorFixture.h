#pragma once

#include "CleaningFixture.h"

// The floor and bucket steps on pictures of the test's own: a 40 x 40
// square brush (120 units for the broom and the detergent, 240 for the
// swab on the floor, 160 for the spray can and the mop), a floor 120 high
// across the whole width, 64 x 48 hair on the floor, water and froth.
class FloorTest : public CleaningTest {
protected:
    using CleaningTest::CleaningTest;

    static constexpr int kFloorHeight = 120;

    void SetUp() override {
        CleaningTest::SetUp();
        writePicture("comm_brush.png", 40, 40);
        const eng::Color4B floors[] = {{200, 180, 150, 255}, {150, 130, 100, 255}, {110, 90, 70, 255}};
        for (int i = 0; i < 3; ++i)
            writePicture("cg_floor" + std::to_string(i + 1) + ".png", 768, kFloorHeight, floors[i]);
        writePicture("cg_floor4.png", kW, kH, eng::Color4B(80, 50, 20, 255));
        writePicture("cg_waterDone.png", kW, kH, eng::Color4B(180, 230, 250, 255));
        writePicture("cg_water.png", kW, kH, eng::Color4B(140, 110, 90, 255));
        writePicture("cg_froth.png", kW, kH, eng::Color4B(255, 255, 255, 255));
    }
    // Ticks until the layer in the scene is no longer this one; false after
    // the time given.
    bool untilHandedOver(const eng::Node* step, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
            if (layerInScene() != step) return true;
            frames(1);
        }
        return layerInScene() != step;
    }
};
