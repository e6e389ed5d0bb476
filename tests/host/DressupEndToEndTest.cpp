#include <string>

#include "StepScript.h"
#include "StationColour.h"

namespace {

using S = StepScript;

// The dress-up game from the hub: a tap and a drop from the hair drawer,
// the camera, the photo view closed, home. The panel's drawer (hair first)
// lists its items at x 686, 110 apart from y 826 down; the worn hair
// lies round (303, 747).
std::string dressupScript() {
    S s;
    s.toTheHub(2);
    s.shot("00-hub");
    s.tap({434, 706});
    s.wait(2.5);
    s.shot("01-dressup");
    s.tap({686, 606});  // hair 2
    s.wait(2);  // the change's sound plays at most every 2 s
    s.shot("02-tapped");
    s.line("drag 686 496 303 747 0.6");  // hair 3 onto her hair
    s.wait(1);
    s.shot("03-dropped");
    s.tap({715, 1080});  // the camera
    s.wait(1.5);
    s.shot("04-photo");
    s.tap({567, 905});  // the photo view's close
    s.wait(1.5);
    s.shot("05-closed");
    s.tap({60, 1079});
    s.wait(2.5);
    s.shot("06-hub");
    s.line("quit");
    return s.text();
}

TEST_F(StepEndToEnd, ADressupPlayerChangesItemsTakesAPhotoAndTheStationStays) {
    ASSERT_EQ(run(dressupScript()), 0) << messages;
    expectCleanMessages();
    const std::string events = file("events.txt");
    const std::size_t dressup = events.find("layer Dressup\n");
    ASSERT_NE(dressup, std::string::npos) << events;
    ASSERT_NE(events.find("layer MainScene\n", dressup), std::string::npos) << events;
    // The tap and the drop each changed her hair, the drag started with
    // its sound, the camera flashed and the view closed.
    const std::string played = events.substr(dressup);
    auto count = [&played](const std::string& sound) {
        int n = 0;
        for (std::size_t at = played.find(sound); at != std::string::npos; at = played.find(sound, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("playEffect sound/common_012.mp3"), 2) << played;
    for (const char* sound : {"sound/common_005.mp3", "sound/camera.mp3", "sound/close.mp3"})
        EXPECT_EQ(count(std::string("playEffect ") + sound), 1) << sound << "\n" << played;

    EXPECT_EQ(storedHearts(), 0);
    expectEachShotChanges({"00-hub", "01-dressup", "02-tapped", "03-dropped", "04-photo", "05-closed", "06-hub"});
    // Not completed: the station still stands where it stood.
    EXPECT_EQ(stationcolour::compare(dir / "shots/00-hub.png", dir / "shots/06-hub.png", {434, 752}), 0);
}

}  // namespace
