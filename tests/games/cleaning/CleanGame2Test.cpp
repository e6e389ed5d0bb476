/*
 * Wipes a patch of hair off the table with a rag and checks which layer follows. The mirror comes
 * in through showMirror after the layer has started and is carried along untouched. Rubbing erases
 * eraseTexture inside paintRect, and particles run while the stamps land there. When the patch is
 * clean a heart is stored, and the mirror's dirt and broken bulbs decide between CleanGame3 and
 * CleanGame4.
 */
#include <functional>
#include <string>
#include <vector>

#include "CleaningFixture.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "games/cleaning/CleanGame2.h"
#include "games/cleaning/CleanGame3.h"
#include "games/cleaning/CleanGame4.h"

namespace {

class CleanGame2Test : public CleaningTest {
protected:
    // The step as CleanGame1 hands it over, the rag come up.
    CleanGame2* play(eng::Ref* mirror) {
        CleanGame2* step = run(new CleanGame2());
        // With a null mirror showMirror is not called at all, which is the "nothing" case of the
        // last test.
        if (mirror) step->showMirror(mirror);
        runFor(1.1);
        return step;
    }
    static eng::Rect hairBox(const CleanGame2* step) { return step->paintRect; }
};

TEST_F(CleanGame2Test, TheTableHairLiesWhereTheTidyUpLeftItUnderTheRag) {
    eng::Sprite* mirror = mirrorWith(3);
    const eng::Vec2 at = mirror->getPosition();
    CleanGame2* step = play(mirror);
    EXPECT_EQ(mirror->getParent(), step);
    EXPECT_EQ(mirror->getZOrder(), 1);
    EXPECT_EQ(mirror->getPosition(), at);
    EXPECT_EQ(step->getUserObject(), mirror);
    // The 64 by 48 patch is centred 15 right of and 15 above (384, 576): its corner is (367, 567)
    // and its middle (399, 591).
    EXPECT_EQ(step->paintRect, eng::Rect(384 + 15 - 32, 576 + 15 - 24, 64, 48));
    EXPECT_EQ(step->eraseTexture->getZOrder(), 2);
    EXPECT_EQ(opaqueShare(step->eraseTexture), 1.0);
    // The rag at 0.6 of its size, its brush placed on it at full size.
    EXPECT_EQ(step->tool->getScale(), 0.6f);
    EXPECT_EQ(step->tool->getPosition(), eng::Vec2(384, 576 - 15));
    EXPECT_EQ(step->brush->getPosition(), eng::Vec2(20, 30 - 16));
    EXPECT_EQ(step->brush->getScale(), 4.f);
    // The tidied tools in their places.
    int tools = 0;
    for (eng::Node* child : step->getChildren()) tools += child->getZOrder() == 3;
    EXPECT_EQ(tools, 5);
    EXPECT_EQ(heard("Game2:game2_015"), 1) << "once the cover faded";
}

TEST_F(CleanGame2Test, AStampOffTheHairStopsTheParticlesAndTheNextOnItStartsThem) {
    CleanGame2* step = play(mirrorWith(3));
    eng::ParticleSystem* particle = step->getCurParticle();
    ASSERT_NE(particle, nullptr);
    const eng::Rect hair = hairBox(step);
    // Touches are given for the rag, so the offset is taken off to put the brush on the wanted
    // point.
    const eng::Vec2 offset = step->brushWorldPosition() - step->tool->getPosition();
    const eng::Vec2 on(hair.getMidX(), hair.getMidY());
    touchDown(step->tool->getPosition());
    frames(1);
    // The first move already brings the brush onto the hair, 6 left of the middle; the second ends
    // exactly on it, where the particles must then be.
    touchMove(on - offset + eng::Vec2(-6, 0));
    frames(1);
    touchMove(on - offset);
    EXPECT_TRUE(particle->isActive());
    EXPECT_EQ(particle->getPosition(), on);
    EXPECT_GT(heard("Game2:game2_003"), 0);
    frames(1);
    // The brush ends at (100, 200), far outside the patch, which starts at x 367.
    touchMove(eng::Vec2(100, 200) - offset);
    EXPECT_FALSE(particle->isActive()) << "the last stamp of the move missed";
    frames(1);
    touchMove(on - offset);
    EXPECT_TRUE(particle->isActive());
    touchUp(on - offset);
    EXPECT_FALSE(particle->isActive());
    EXPECT_TRUE(step->isToolMoving);
    // After release the rag glides home and has to be back at its resting place within 0.25 s.
    runFor(0.25);
    EXPECT_EQ(step->tool->getPosition(), eng::Vec2(384, 561));
}

TEST_F(CleanGame2Test, OnlyAMirrorWithDirtAndABrokenBulbGoesOnToTheMirrorStep) {
    // The two unfit mirrors each lack one thing, the dirt or the broken bulbs, so each condition
    // is tested apart from the other.
    struct Case {
        const char* name;
        std::function<eng::Ref*()> handed;
        bool mirrorStep;
    } cases[] = {
        {"nothing", [] { return nullptr; }, false},
        {"not a sprite", [] { return eng::Integer::create(3); }, false},
        {"a mirror without dirt",
         [this] {
             eng::Sprite* m = mirrorWith(3);
             for (MirrorDirt* d : childrenOf<MirrorDirt>(m)) d->removeFromParent();
             return m;
         },
         false},
        {"a mirror without broken bulbs", [this] { return mirrorWith(0); }, false},
        {"a mirror to repair", [this] { return mirrorWith(4); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied so that "nothing to repair" can't be left over from an earlier case.
        log.lines.clear();
        const int hearts = storedHearts();
        eng::Ref* handed = c.handed();
        // Holds the object for the whole round, so it outlives the change of layer whether or not
        // the step took it.
        eng::RefGuard keep(handed);
        CleanGame2* step = play(handed);
        sweep(step, rows(hairBox(step), 30), 0.6);
        runFor(3.1);
        // The heart is earned by wiping the table, whichever way the game goes on.
        EXPECT_EQ(storedHearts(), hearts + 1);
        if (c.mirrorStep) {
            CleanGame3* next = layerAs<CleanGame3>();
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->brokenBulbs, 4);
            EXPECT_NE(next->mirror, nullptr);
        } else {
            EXPECT_NE(layerAs<CleanGame4>(), nullptr);
            EXPECT_TRUE(logged("nothing to repair"));
        }
    }
}

}  // namespace
