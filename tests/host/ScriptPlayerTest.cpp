/*
 * Plays script commands through ScriptPlayer on a fake host and checks on which frame each effect
 * arrives. The fake host ticks the real director by a sixtieth of a second per frame and counts
 * the frames. Touches pass through the director's view to a layer that journals them in design
 * points with the current count, so timing and coordinate conversion are checked together. The
 * director is a singleton, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/image/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Touch.h"
#include "host/HostDriver.h"
#include "host/ScriptPlayer.h"

using host::ScriptCommand;

namespace {

// Frames as the host runs them, with the life-cycle calls journalled; the
// game "ends" after a given number of frames.
class FakeHost : public host::HostDriver {
public:
    void frame() override {
        // The tick comes before the count, so whatever is journalled carries the number of frames
        // completed before it.
        eng::Director::getInstance().tick(1.f / 60.f);
        ++frames;
        // An endAfter of 0 means the game never ends by itself.
        if (endAfter > 0 && frames >= endAfter) eng::Director::getInstance().end();
    }
    void enterBackground() override { journal.push_back("background at " + std::to_string(frames)); }
    void passTimeAway(double s) override { journal.push_back("away " + std::to_string(static_cast<int>(s))); }
    void enterForeground() override { journal.push_back("foreground"); }
    bool hasEnded() const override { return eng::Director::getInstance().hasEnded(); }

    int frames = 0;
    int endAfter = 0;
    std::vector<std::string> journal;
};

// Journals touches in design points with the frame they came in.
class TouchPad : public eng::Layer {
public:
    // Both references point into the fixture, which resets the director in TearDown while they are
    // still alive.
    TouchPad(const FakeHost& host, std::vector<std::string>& journal) : host_(host), journal_(journal) {}
    bool touchBegan(eng::Touch* t) override { return note("began", t); }
    void touchMoved(eng::Touch* t) override { note("moved", t); }
    void touchEnded(eng::Touch* t) override { note("ended", t); }
    void backKeyPressed() override { journal_.push_back("back at " + std::to_string(host_.frames)); }
    // The director's frame count at each drawing of the pad.
    void draw(eng::RenderContext&, const eng::AffineTransform&) override {
        draws.push_back(eng::Director::getInstance().getFrameCount());
    }
    std::vector<std::uint64_t> draws;

private:
    bool note(const char* what, eng::Touch* t) {
        const eng::Vec2 p = t->getLocation();
        // Rounded, because a trip from design points to frame pixels and back can leave small
        // fractions.
        journal_.push_back(std::string(what) + " " + std::to_string(std::lround(p.x)) + "," +
                           std::to_string(std::lround(p.y)) + " at " + std::to_string(host_.frames));
        // This becomes touchBegan's answer, so the pad accepts every touch.
        return true;
    }
    const FakeHost& host_;
    std::vector<std::string>& journal_;
};

class Player : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director& d = eng::Director::getInstance();
        d.reset();
        // The design's top and bottom are cut off, so design points and
        // frame pixels differ in scale and offset.
        d.getView().setFrameSize(eng::Size(1600, 1152));
        // The scale is 1600 / 768, about 2.08, so only some 553 of the 1152 design units of height
        // are visible.
        d.getView().setDesignResolutionSize(eng::Size(768, 1152));
        pad = new TouchPad(fake, touches);
        pad->init();
        pad->setTouchEnabled(true);
        pad->setBackKeyEnabled(true);
        pad->autorelease();
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(pad);
        d.runWithScene(scene);
        // One frame gets the scene running before a script starts; the count then goes back to 0
        // so that expected frame numbers start there.
        fake.frame();
        fake.frames = 0;
        // The process id keeps test processes running side by side out of each other's folder.
        output = std::filesystem::temp_directory_path() / ("salon-player-" + std::to_string(::getpid()));
    }
    void TearDown() override {
        eng::Director::getInstance().reset();
        eng::Director::getInstance().getView().setFrameSize(eng::Size(768, 1152));
        // Does nothing when the test wrote no output, since remove_all accepts a path that does
        // not exist.
        std::filesystem::remove_all(output);
    }
    // Returns the player's result, the number of screenshots that could not be written.
    int play(const std::vector<ScriptCommand>& commands) {
        host::ScriptPlayer player(fake, output.string());
        return player.play(commands);
    }

    FakeHost fake;
    TouchPad* pad = nullptr;
    std::vector<std::string> touches;
    std::filesystem::path output;
};

TEST_F(Player, WaitsRunWholeFramesOfGameTime) {
    EXPECT_EQ(host::ScriptPlayer::framesFor(0), 0);
    // 0.001 s is 0.06 of a frame, yet any time above zero takes at least one.
    EXPECT_EQ(host::ScriptPlayer::framesFor(0.001), 1);
    EXPECT_EQ(host::ScriptPlayer::framesFor(1.0), 60);
    EXPECT_EQ(host::ScriptPlayer::framesFor(2.5), 150);
    EXPECT_EQ(host::ScriptPlayer::framesFor(0.1), 6);
    play({{ScriptCommand::Wait, {3.0}, "", 1}, {ScriptCommand::Wait, {0.5}, "", 2}});
    // 180 frames for the first wait and 30 for the second.
    EXPECT_EQ(fake.frames, 210);
}

TEST_F(Player, TapsAndDragsArriveAtTheirDesignPointsOverTheirTime) {
    play({{ScriptCommand::Tap, {384, 576}, "", 1},
          {ScriptCommand::Drag, {100, 300, 400, 600, 0.05}, "", 2},
          {ScriptCommand::Back, {}, "", 3}});
    // The tap is held for one frame. The drag lasts 0.05 s, or 3 frames, so it makes 3 moves of
    // (100, 100), and its end comes one frame after the last move. No frame passes between the end
    // of one touch and the start of the next command. The back key is followed by a frame of its
    // own, which makes 6.
    const std::vector<std::string> expected = {
        "began 384,576 at 0", "ended 384,576 at 1",
        "began 100,300 at 1", "moved 200,400 at 2", "moved 300,500 at 3", "moved 400,600 at 4",
        "ended 400,600 at 5", "back at 5",
    };
    EXPECT_EQ(touches, expected);
    EXPECT_EQ(fake.frames, 6);
}

// The moves are spaced by the length of the whole path, not by its legs. There and back is 400
// units in 4 moves, 100 each. A repeated point is a leg of length 0 and takes no frame. When all
// points coincide the total length is 0, and the drag still makes its 2 moves on the spot.
TEST_F(Player, ADragThroughSeveralPointsMovesAtAnEvenSpeedAlongThem) {
    struct Case {
        const char* name;
        ScriptCommand drag;
        std::vector<std::string> moves;
    } cases[] = {
        // 300 units: 100 along the first leg, 200 up the second.
        {"two legs", {ScriptCommand::Drag, {100, 300, 200, 300, 200, 500, 0.05}, "", 1},
         {"began 100,300 at 0", "moved 200,300 at 1", "moved 200,400 at 2", "moved 200,500 at 3", "ended 200,500 at 4"}},
        {"there and back", {ScriptCommand::Drag, {100, 300, 300, 300, 100, 300, 0.0667}, "", 1},
         {"began 100,300 at 0", "moved 200,300 at 1", "moved 300,300 at 2", "moved 200,300 at 3",
          "moved 100,300 at 4", "ended 100,300 at 5"}},
        {"a repeated point", {ScriptCommand::Drag, {100, 300, 100, 300, 400, 300, 0.05}, "", 1},
         {"began 100,300 at 0", "moved 200,300 at 1", "moved 300,300 at 2", "moved 400,300 at 3", "ended 400,300 at 4"}},
        {"all in one place", {ScriptCommand::Drag, {100, 300, 100, 300, 100, 300, 0.0333}, "", 1},
         {"began 100,300 at 0", "moved 100,300 at 1", "moved 100,300 at 2", "ended 100,300 at 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all the cases, so the journal and the frame count start afresh
        // for each.
        touches.clear();
        fake.frames = 0;
        play({c.drag});
        EXPECT_EQ(touches, c.moves);
    }
}

TEST_F(Player, APauseIsTheBackgroundForTheTimeAwayThenTheForeground) {
    play({{ScriptCommand::Wait, {0.1}, "", 1}, {ScriptCommand::Pause, {100}, "", 2}});
    EXPECT_EQ(fake.journal, (std::vector<std::string>{"background at 6", "away 100", "foreground"}));
    // Still the 6 frames of the wait: the 100 seconds away are passed on in one call and run no
    // frames.
    EXPECT_EQ(fake.frames, 6);
}

TEST_F(Player, QuitAndTheGamesEndStopTheScript) {
    play({{ScriptCommand::Wait, {0.1}, "", 1}, {ScriptCommand::Quit, {}, "", 2}, {ScriptCommand::Wait, {1}, "", 3}});
    EXPECT_EQ(fake.frames, 6);

    // The count goes on from 6, so the game ends 4 frames into the next wait. The rest of that
    // wait, the tap and the back key must then be dropped.
    fake.endAfter = 10;
    play({{ScriptCommand::Wait, {1}, "", 1}, {ScriptCommand::Tap, {1, 1}, "", 2}, {ScriptCommand::Back, {}, "", 3}});
    EXPECT_EQ(fake.frames, 10);
    EXPECT_TRUE(touches.empty());
}

TEST_F(Player, ScreenshotsGoBelowTheOutputFolderAndCountWhenNotWritten) {
    const std::vector<ScriptCommand> shot = {{ScriptCommand::Screenshot, {}, "shots/a.png", 1}};
    EXPECT_EQ(play(shot), 0);
    // The relative path lands below the output folder, and its "shots" subfolder is created on the
    // way.
    eng::Image* image = eng::Image::createWithFile((output / "shots/a.png").string());
    ASSERT_NE(image, nullptr);
    // A screenshot has the size of the frame, not of the design.
    EXPECT_EQ(image->getWidth(), 1600);
    EXPECT_EQ(image->getHeight(), 1152);

    host::ScriptPlayer player(fake, output.string());
    EXPECT_EQ(player.screenshotPath("/abs/b.png"), "/abs/b.png");
    // No folder can be created under /proc, so two of the three shots fail. The one between them
    // is still taken, since a failure does not stop the script.
    EXPECT_EQ(play({{ScriptCommand::Screenshot, {}, "/proc/none/c.png", 1}, shot[0],
                    {ScriptCommand::Screenshot, {}, "/proc/none/d.png", 3}}),
              2);
}

// Drawing thinned to every 50th frame: a screenshot of a frame left
// undrawn draws the screen first, once.
TEST_F(Player, ThinnedDrawingStillDrawsEveryFrameAScreenshotShows) {
    // The director has already run frames, so the drawn ones are compared relative to this count.
    const std::uint64_t start = eng::Director::getInstance().getFrameCount();
    pad->draws.clear();
    host::ScriptPlayer player(fake, output.string(), 50);
    EXPECT_EQ(player.play({
                  {ScriptCommand::Wait, {1.0}, "", 1},
                  {ScriptCommand::Screenshot, {}, "a.png", 2},
                  {ScriptCommand::Drag, {100, 100, 200, 200, 0.1}, "", 3},
                  {ScriptCommand::Screenshot, {}, "b.png", 4},
                  {ScriptCommand::Wait, {0.5}, "", 5},
                  {ScriptCommand::Pause, {5}, "", 6},
                  {ScriptCommand::Screenshot, {}, "c.png", 7},
                  {ScriptCommand::Tap, {100, 100}, "", 8},
                  {ScriptCommand::Wait, {0.1}, "", 9},
              }),
              0);
    std::vector<std::uint64_t> drawn;
    for (std::uint64_t d : pad->draws) drawn.push_back(d - start);
    // 60 frames of waiting, the drag's 6 and its end's, 30 more, the pause,
    // the tap's and 6.
    EXPECT_EQ(drawn, (std::vector<std::uint64_t>{50, 60, 67, 97, 100}));
    // The switch belongs to the shared director, so a thinned script must not leave it off for
    // whatever runs next.
    EXPECT_TRUE(eng::Director::getInstance().isDrawingEnabled()) << "on again after the script";

    pad->draws.clear();
    EXPECT_EQ(play({{ScriptCommand::Wait, {0.1}, "", 1}}), 0);
    EXPECT_EQ(pad->draws.size(), 6u) << "by default every frame";
}

}  // namespace
