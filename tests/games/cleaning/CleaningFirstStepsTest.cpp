#include "games/FirstStepFixture.h"
#include "games/cleaning/CleanGame.h"
#include "games/cleaning/Cleaning.h"

namespace {

class CleaningFirstStepsTest : public FirstStepTest {};

// Each opens with its music, takes touches and goes home.
TEST_F(CleaningFirstStepsTest, Cleaning) { expectFirstStep(start<Cleaning>(), "bg_cloth", 1); }

TEST_F(CleaningFirstStepsTest, CleanGame) { expectFirstStep(start<CleanGame>(), "bg_homepage", 1); }

}  // namespace
