#include <string>
#include <vector>

#include "StepScript.h"

namespace {

using P = StepScript::P;
using S = StepScript;

// Back and forth across the water (600 x 460 round (384, 486)), twice.
std::vector<P> overTheWater() {
    std::vector<P> out;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 4; ++i) {
            const double y = 300 + i * 100;
            out.push_back({i % 2 ? 620.0 : 150.0, y});
            out.push_back({i % 2 ? 150.0 : 620.0, y});
        }
    return out;
}

std::string pedicureScript() {
    S s;
    s.toTheHub(4);
    s.shot("01-hub");
    s.tap({491, 270});
    s.wait(1.5);
    s.shot("02-bowl");
    // The foot bath. Each goldfish from the bowl (its lower-left corner at
    // (348, 704)) onto its tip on the water (its corner at (84, 256)).
    const P fish[] = {{484, 872}, {582, 854}, {554, 928}, {664, 916}};
    const P tips[] = {{214, 446}, {424, 436}, {284, 626}, {504, 596}};
    for (int i = 0; i < 4; ++i) {
        s.drag({fish[i], tips[i]}, 1500);
        s.wait(0.3);
    }
    s.wait(2.5);
    s.shot("03-clock");
    s.tap({384, 400});  // a splash
    s.wait(6.5);
    s.shot("04-froth");
    s.wait(7);
    s.shot("05-salt");
    // The bath salt rests at (708, 864), its brush at its lower-left corner.
    s.work({708, 864}, {-60, -85}, overTheWater(), 3000);
    s.wait(3.2);
    s.shot("06-bubbles");
    // The bubbles drift round (384, 636): taps over a grid, three times.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 420; y < 900; y += 60)
            for (int x = 180; x < 600; x += 60) s.tap({double(x), double(y)});
        s.wait(0.2);
    }
    s.wait(2.5);
    s.shot("07-flowers");
    s.work({708, 864}, {-10, 15}, overTheWater(), 3000);
    s.wait(3.5);
    s.shot("08-soap");
    // The foot scrub. Soap: the bottle rests at (713, 864), its brush
    // (-25, -100) from it; the foam shape is 260 x 160 on the hand (600 x 700).
    s.work({713, 864}, {-25, -100}, S::rows(294, 554, 485, 645, 20, 30), 2400);
    s.wait(4);
    s.shot("09-feet");
    // Foam on the feet: the hand (180 x 260) rests at (678, 864), its brush (-6, 60).
    s.work({678, 864}, {-6, 60}, S::rows(144, 604, 467, 787, 50, 40), 2400);
    s.wait(5);
    s.shot("10-shower");
    // The shower (its brush (-70, 150) from it) round each froth.
    s.work({678, 864}, {-70, 150}, S::join(S::circles({223, 689}, 25, 22), S::circles({516, 626}, 25, 22)), 3000);
    s.wait(4.5);
    s.shot("11-pumice");
    // The pumice, its brush at its centre, round each patch of dead skin.
    s.work({698, 864}, {0, 0}, S::join(S::circles({149, 752}, 25, 22), S::circles({422, 652}, 25, 22)), 3000);
    s.wait(4.5);
    s.shot("12-toenails");
    // The toenails: the sole's nails lie round (384, 558).
    s.work({140.4, 864}, {-30.9, -31.5}, S::rows(144, 624, 518, 608, 20, 30), 2400);
    s.wait(3.5);
    s.shot("13-buff");
    s.work({100, 864}, {0, 0}, S::join(S::circles({264, 558}, 25, 22), S::circles({504, 558}, 25, 22)), 2400);
    s.wait(3.5);
    s.shot("14-colour");
    s.work({60, 864}, {-33, -92}, S::rows(144, 624, 508, 608, 20, 30), 2400);
    s.wait(3.5);
    s.shot("15-coloured");
    const P nextStep = {715, 1079};
    s.tap(nextStep);
    s.wait(1.5);
    s.work({50, 864}, {-40, -120}, {{204, 554}, {564, 554}}, 1500);
    s.wait(3.5);
    s.shot("16-pattern");
    s.tap(nextStep);
    s.wait(1);
    s.shot("17-end");
    s.wait(4.5);
    s.shot("18-hub");
    s.line("quit");
    return s.text();
}

TEST_F(StepEndToEnd, APedicurePlayerBathesScrubsAndPaintsTheFeetAndTheStationFades) {
    ASSERT_EQ(run(pedicureScript()), 0) << messages;
    expectCleanMessages();
    const std::string events = file("events.txt");
    std::size_t at = 0;
    for (const char* layer : {"layer Pedicure\n", "layer Pedicure1\n", "layer Pedicure2\n", "layer MainScene\n"}) {
        at = events.find(layer, at);
        ASSERT_NE(at, std::string::npos) << layer << events;
    }
    // 15 in the bath, 6 in the scrub, 5 on the toenails.
    EXPECT_EQ(storedHearts(), 26);
    expectEachShotChanges({"01-hub", "02-bowl", "03-clock", "04-froth", "05-salt", "06-bubbles", "07-flowers",
                           "08-soap", "09-feet", "10-shower", "11-pumice", "12-toenails", "13-buff", "14-colour",
                           "15-coloured", "16-pattern", "17-end", "18-hub"});
    // Back in the same place of the room, the pedicure's station has faded.
    EXPECT_NE(file("shots/01-hub.png"), file("shots/18-hub.png"));
}

}  // namespace
