/*
 * Tests the sprite that shows one repairable slot of the room in its stored variant. Changing the
 * variant stores it and starts a sparkle at once, while the picture is swapped about a quarter of
 * a second later. The tests build sprites in a running scene, step time in ticks of a sixtieth of
 * a second, and tell the visible variant by the sprite's width. Stored values are read after a
 * reload, so only what was really written counts.
 */
#include "FrameFolder.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "frame/RepairSprite.h"

namespace {

class RepairSpriteTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        room = eng::Scene::create();
        eng::Director::getInstance().runWithScene(room);
        // A tick of zero length runs the director once without moving time on.
        eng::Director::getInstance().tick(0.f);
        // Every variant of a slot has its own size, so the picture shown
        // can be told by the sprite's size.
        for (int slot = 0; slot < RepairSprite::kSlotCount; ++slot) folder->picture(RepairSprite::pictureName(slot, 0), 40, 30);
        // Slot 3 is the only one with alternatives: variants 0, 1 and 2 are 40, 50 and 60 wide,
        // the widths the tests look for.
        folder->picture(RepairSprite::pictureName(3, 1), 50, 30);
        folder->picture(RepairSprite::pictureName(3, 2), 60, 30);
        folder->write("particle", "particles/changeEffectRect.plist", {"duration=0.3"});
    }
    // The sprite joins the running scene so that its delayed swap and sparkle advance with the
    // ticks.
    RepairSprite* slot(int n) {
        RepairSprite* s = RepairSprite::createWithIdx(n);
        if (s) room->addChild(s);
        return s;
    }
    static int sparkles(RepairSprite* s) {
        int n = 0;
        // The comparison adds 1 for each child that is a particle system and 0 for the others.
        for (eng::Node* c : s->getChildren()) n += dynamic_cast<eng::ParticleSystem*>(c) != nullptr;
        return n;
    }
    // As the next start finds it: only what was flushed.
    static int stored(int slot) {
        eng::UserDefault& store = eng::UserDefault::getInstance();
        store.reload();
        // The default of -1 keeps "nothing stored" apart from a stored variant 0.
        return store.getIntegerForKey(RepairSprite::storeKey(slot), -1);
    }
    static int changeSounds() { return FrameFolder::playsOf("sound/common_011.mp3"); }

    eng::Scene* room = nullptr;
};

// Slots 26 and -1 lie outside the range: a sprite is still created, but at the origin with z order
// 0.
TEST_F(RepairSpriteTest, AFreshInstallShowsVariantZeroAtTheSlotsPlaces) {
    struct Place {
        int slot;
        float x, y;
        int z;
    } places[] = {{0, -1080, -480, 888}, {4, 10, -317, 666}, {9, 782, 95, 808},   {18, 772, 70, 706},
                  {23, 12, 249, 680},    {25, 650, 99, 810}, {26, 0, 0, 0},       {-1, 0, 0, 0}};
    for (const Place& p : places) {
        RepairSprite* s = slot(p.slot);
        ASSERT_NE(s, nullptr) << p.slot;
        EXPECT_EQ(s->getCurRepairIdx(), p.slot);
        EXPECT_EQ(s->getPosition(), eng::Vec2(p.x, p.y)) << p.slot;
        EXPECT_EQ(s->getZOrder(), p.z) << p.slot;
        // Pictures were written only for slots within the range, so size and texture are checked
        // only there.
        if (p.slot >= 0 && p.slot < RepairSprite::kSlotCount) {
            EXPECT_EQ(s->getContentSize(), eng::Size(40, 30)) << p.slot;
            EXPECT_EQ(s->getTextureRect(), eng::Rect(0, 0, 40, 30));
            EXPECT_EQ(s->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        }
        EXPECT_EQ(sparkles(s), 0);
    }
    EXPECT_EQ(changeSounds(), 0);
}

TEST_F(RepairSpriteTest, AChangeIsStoredAtOnceAndShownAQuarterSecondLater) {
    RepairSprite* s = slot(3);
    s->changeRepair(1, true);
    // No tick has passed, so the new variant is stored before the picture changes; the width is
    // still 40.
    EXPECT_EQ(stored(3), 1);
    EXPECT_EQ(s->getContentSize().width, 40);
    ASSERT_EQ(sparkles(s), 1);
    eng::Node* sparkle = s->getChildByTag(RepairSprite::kSparkleTag);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getZOrder(), RepairSprite::kSparkleTag);
    // Sized from the picture shown at the call.
    EXPECT_EQ(sparkle->getPosition(), eng::Vec2(20, 15));
    // Half of the 40 by 30 picture in each direction, so the particles start anywhere over the old
    // picture and not over the 50 wide one to come.
    EXPECT_EQ(static_cast<eng::ParticleSystem*>(sparkle)->getPosVar(), eng::Vec2(20, 15));
    EXPECT_EQ(changeSounds(), 1);

    FrameFolder::ticks(14);  // 0.233 s
    EXPECT_EQ(s->getContentSize().width, 40);
    // Sixteen ticks are 0.267 s, just past the quarter second, so the swap has run.
    FrameFolder::ticks(2);
    EXPECT_EQ(s->getContentSize().width, 50);
    EXPECT_EQ(s->getPosition(), eng::Vec2(-168, -323));

    // The sparkle removes itself once done.
    FrameFolder::ticks(120);
    EXPECT_EQ(sparkles(s), 0);

    // The hub rebuilt: the stored variant at once, no sparkle, no sound.
    RepairSprite* again = slot(3);
    EXPECT_EQ(again->getContentSize().width, 50);
    EXPECT_EQ(sparkles(again), 0);
    EXPECT_EQ(changeSounds(), 1);
}

TEST_F(RepairSpriteTest, ASecondChangeWithinTheDelayDropsTheFirstSwap) {
    RepairSprite* s = slot(3);
    s->changeRepair(1, true);
    // Six ticks are 0.1 s, which puts the second swap at about 0.35 s, counted from the first
    // change.
    FrameFolder::ticks(6);
    s->changeRepair(2, true);
    EXPECT_EQ(stored(3), 2);
    // One sparkle, and the second sound is held back by the first.
    EXPECT_EQ(sparkles(s), 1);
    EXPECT_EQ(changeSounds(), 1);

    FrameFolder::ticks(12);  // 0.3 s after the first: its swap would have run
    EXPECT_EQ(s->getContentSize().width, 40);
    // Now 22 ticks or 0.367 s have passed and the second swap has run. The width goes straight
    // from 40 to 60 and never shows variant 1.
    FrameFolder::ticks(4);
    EXPECT_EQ(s->getContentSize().width, 60);
    // A first swap that was merely late would bring the width back to 50 during this second.
    FrameFolder::ticks(60);
    EXPECT_EQ(s->getContentSize().width, 60);
}

// Choosing the variant already shown is no shortcut: it goes through storing, sparkle and sound
// like a real change.
TEST_F(RepairSpriteTest, TheSameVariantStillStoresSparklesAndSounds) {
    RepairSprite* s = slot(3);
    s->changeRepair(0, true);
    EXPECT_EQ(stored(3), 0);
    EXPECT_EQ(sparkles(s), 1);
    EXPECT_EQ(changeSounds(), 1);
    FrameFolder::ticks(20);
    EXPECT_EQ(s->getContentSize().width, 40);
    // The partner slot changes silently.
    RepairSprite* partner = slot(9);
    // The second argument controls only the sound; the sparkle appears either way.
    partner->changeRepair(0, false);
    EXPECT_EQ(sparkles(partner), 1);
    EXPECT_EQ(changeSounds(), 1);
}

TEST_F(RepairSpriteTest, AVariantWithoutPictureKeepsWhatWasShown) {
    RepairSprite* s = slot(3);
    // Variant 1 is shown first so that a kept picture, 50 wide, differs from a fall back to
    // variant 0, which is 40 wide.
    s->changeRepair(1, false);
    FrameFolder::ticks(20);
    ASSERT_EQ(s->getContentSize().width, 50);
    s->changeRepair(7, false);
    FrameFolder::ticks(20);
    // The variant is stored even though its picture is missing, which is what the rebuilt sprite
    // below runs into.
    EXPECT_EQ(stored(3), 7);
    EXPECT_EQ(s->getContentSize().width, 50);
    EXPECT_TRUE(folder->logged("slot 3 keeps its picture"));

    // Built with that variant stored: variant 0 instead.
    RepairSprite* rebuilt = slot(3);
    EXPECT_EQ(rebuilt->getContentSize().width, 40);
    EXPECT_TRUE(folder->logged("slot 3 shows variant 0"));

    // No picture at all: an empty sprite, still placed.
    eng::UserDefault::getInstance().setIntegerForKey(RepairSprite::storeKey(30), 1);
    // Slot 30 has neither its stored variant nor a variant 0 to fall back on, so creation must
    // succeed without a texture.
    RepairSprite* empty = slot(30);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), eng::Size());
    EXPECT_TRUE(folder->logged("slot 30 has no picture"));
    empty->changeRepair(2, true);  // no size to sparkle over, but no harm
    FrameFolder::ticks(20);
}

// Calls the delayed step directly, so no waiting is needed. A string, even one holding a digit,
// and a null leave the picture alone, while an integer object swaps it at once.
TEST_F(RepairSpriteTest, OnlyAnIntegerObjectSwapsThePicture) {
    RepairSprite* s = slot(3);
    s->delayRefreshContext(eng::String::create("1"));
    s->delayRefreshContext(nullptr);
    EXPECT_EQ(s->getContentSize().width, 40);
    s->delayRefreshContext(eng::Integer::create(2));
    EXPECT_EQ(s->getContentSize().width, 60);
}

}  // namespace
