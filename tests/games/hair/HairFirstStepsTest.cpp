#include "games/FirstStepFixture.h"
#include "games/hair/HairCut.h"
#include "games/hair/HairDye.h"
#include "games/hair/HairPerm.h"

namespace {

class HairFirstStepsTest : public FirstStepTest {};

// Each opens with the hair music, takes touches and goes home.
TEST_F(HairFirstStepsTest, HairPerm) { expectFirstStep(start<HairPerm>(), "bg_hair", 1); }

TEST_F(HairFirstStepsTest, HairCut) { expectFirstStep(start<HairCut>(), "bg_hair", 1); }

TEST_F(HairFirstStepsTest, HairDye) { expectFirstStep(start<HairDye>(), "bg_hair", 1); }

}  // namespace
