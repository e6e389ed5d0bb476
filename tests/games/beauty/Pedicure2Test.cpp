/*
 * Plays the toenail layer through its four sub-steps and checks what they leave behind: stored
 * hearts, the sub-step counter, the cover, the spoken lines and the praise. One test uses drags
 * and taps, as a player would, up to the pulse of the feet and the return to the hub. Another
 * calls buff() directly to trace opacities move by move, and the last follows the clipper's
 * armature file until the layer is gone.
 */
#include <functional>
#include <string>
#include <vector>

#include "NailFixture.h"
#include "engine/armature/ArmatureDataManager.h"

namespace {

class Pedicure2Test : public NailTest {
protected:
    // Built as the foot scrub hands over: a later step that opens with the
    // cover and plays no music of its own.
    Pedicure2Probe* startToenails() {
        Pedicure2Probe* step = start<Pedicure2Probe>();
        runFor(1.0);
        return step;
    }
};

TEST_F(Pedicure2Test, APlayerDragsThroughTheToenailsAndThePedicureEnds) {
    Pedicure2Probe* step = startToenails();
    EXPECT_EQ(step->stepIndex, 1);
    EXPECT_EQ(playsOf("sound/bg_fingernail.mp3"), 0);
    EXPECT_EQ(step->leftShine->getOpacity(), 0);
    // Hearts are running totals: one for the clip, two for the feet and one for the colour give 1,
    // 3 and 4, and the pattern later makes 5. An empty prompt skips that check.
    struct Stage {
        const char* name;
        std::function<void()> play;
        int hearts;
        int counterAfter;
        bool cover;
        std::string prompt;
        bool praise;
    };
    const std::vector<Stage> stages = {
        {"clip", [&] { clipAll(step); }, 1, 2, false, "", true},
        {"buff", [&] { buffAll(step, 40); }, 3, 3, true, "Game3:game3_016", false},
        {"colour", [&] { colourAll(step); }, 4, 4, true, "Game3:game3_023", true},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        const int counter = step->stepIndex;
        clearAudio();
        s.play();
        // A sub-step ends either by moving on alone or by showing the next-step button, so the
        // wait watches for both. It gives up after 300 frames, 5 s, if neither happens.
        for (int i = 0; i < 300 && step->stepIndex == counter && !step->nextStepButton->isVisible(); ++i) frames(1);
        EXPECT_EQ(storedHearts(), s.hearts);
        EXPECT_EQ(heard("Choose:choose_002") > 0, s.praise);
        if (step->stepIndex == counter) tap(nextStepButtonAt());
        EXPECT_EQ(step->stepIndex, s.counterAfter);
        EXPECT_EQ(coverShown(step), s.cover);
        runFor(1.2);
        if (!s.prompt.empty()) {
            EXPECT_GT(heard(s.prompt), 0);
        }
    }
    // The buffed toenails shine through.
    EXPECT_EQ(step->leftShine->getOpacity(), 255);
    EXPECT_EQ(step->rightShine->getOpacity(), 255);
    patternStroke(step);
    for (int i = 0; i < 300 && !step->nextStepButton->isVisible(); ++i) frames(1);
    EXPECT_EQ(storedHearts(), 5);
    ASSERT_TRUE(step->nextStepButton->isVisible());
    clearAudio();
    tap(nextStepButtonAt());
    // The end: completed at once, the feet pulse five times, then home.
    EXPECT_EQ(step->stepIndex, 5);
    EXPECT_TRUE(step->isSuccessOver);
    EXPECT_FALSE(step->isTouchEnabled());
    EXPECT_GT(heard("Game3:game3_017"), 0);
    frames(2);
    EXPECT_GT(heard("Common:common_013"), 0);
    // The scene is held because step is still read while the layer is leaving and the director
    // lets go of the scene.
    eng::RefGuard keep(scene);
    runFor(3.65);
    EXPECT_FALSE(step->isLeaving);
    runFor(0.1);
    EXPECT_TRUE(step->isLeaving);
    runFor(0.6);
    EXPECT_TRUE(leftForTheHub());
    EXPECT_FALSE(logged("Can not find key"));
}

// Each foot fades by a tenth of the move while the buffer's position, before
// or after the move, lies on its rough nails; the left one is tried first.
TEST_F(Pedicure2Test, BuffingFadesEachFootByTheMoveAndShowsItsShine) {
    Pedicure2Probe* step = startToenails();
    clipAll(step);
    for (int i = 0; i < 300 && step->stepIndex == 1; ++i) frames(1);
    runFor(1.1);
    ASSERT_EQ(step->stepIndex, 2);
    eng::Sprite* left = step->roughNailAt(0);
    eng::Sprite* right = step->roughNailAt(1);
    const eng::Vec2 l = worldOf(left), r = worldOf(right);
    // Opacities carry on from row to row, so the order counts: 255 - 1 = 254 on the left, 255 - 4
    // = 251 on the right, then the move across takes 24 from both, giving 230 and 227.
    struct Case {
        const char* name;
        eng::Vec2 from, to;
        int left, right;
    } cases[] = {
        {"a move of 9.9 units", l, l + eng::Vec2(9.9f, 0), 255, 255},
        {"a move of 10 units", l, l + eng::Vec2(10, 0), 254, 255},
        {"a move of 40 units onto the right foot", r + eng::Vec2(0, 80), r + eng::Vec2(0, 40), 254, 251},
        {"a move from the left foot to the right", l, r, 230, 227},
        {"a move beside both", l + eng::Vec2(0, 300), r + eng::Vec2(0, 300), 230, 227},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        step->buff(c.from, c.to);
        EXPECT_EQ(left->getOpacity(), c.left);
        EXPECT_EQ(right->getOpacity(), c.right);
        // Shine and rough nails add up to 255: with the left nails at 230, the left shine stands
        // at 25.
        EXPECT_EQ(step->leftShine->getOpacity(), 255 - c.left);
        EXPECT_EQ(step->rightShine->getOpacity(), 255 - c.right);
    }
    // At 0 a foot earns its heart from the buffer's place and stays; it is
    // never buffed again.
    for (int i = 0; i < 8; ++i) step->buff(l, l + eng::Vec2(0, 300));
    // Moves of 300 take 30 apiece: seven bring 230 down to 20, and the eighth must stop at 0
    // instead of passing it.
    EXPECT_EQ(left->getOpacity(), 0);
    EXPECT_EQ(left->getParent(), step->sole);
    runFor(1.1);
    EXPECT_EQ(storedHearts(), 2);
    step->buff(l, l + eng::Vec2(0, 40));
    runFor(1.1);
    EXPECT_EQ(storedHearts(), 2);
}

TEST_F(Pedicure2Test, ItRemovesOnlyTheClipperFileItAdded) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    Pedicure2Probe* step = startToenails();
    EXPECT_EQ(step->armatures.files(), std::vector<std::string>{"toolzhijiadao.ExportJson"});
    EXPECT_EQ(data.referenceCount("toolzhijiadao.ExportJson"), 1);
    eng::Director::getInstance().backKeyPressed();
    runFor(0.7);
    eng::Director::getInstance().reset();
    // The layer can outlive the reset until the pool lets go of what was autoreleased, so the
    // count is read after both.
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(data.referenceCount("toolzhijiadao.ExportJson"), 0);
}

}  // namespace
