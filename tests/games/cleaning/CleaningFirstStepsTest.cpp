#include <string>

#include "games/FirstStepFixture.h"
#include "games/cleaning/CleanGame.h"
#include "games/cleaning/Cleaning.h"

namespace {

class CleaningFirstStepsTest : public FirstStepTest {};

// Each opens with its music, takes touches and goes home.
TEST_F(CleaningFirstStepsTest, Cleaning) { expectFirstStep(start<Cleaning>(), "bg_cloth", 1); }

// With its tools, so that it stays to be played.
TEST_F(CleaningFirstStepsTest, CleanGame) {
    for (int type = 0; type < 5; ++type) {
        writePicture("cg_tut" + std::to_string(type) + ".png", 60, 40);
        writePicture("cg_tutt" + std::to_string(type) + ".png", 60, 40);
    }
    expectFirstStep(start<CleanGame>(), "bg_homepage", 1);
}

}  // namespace
