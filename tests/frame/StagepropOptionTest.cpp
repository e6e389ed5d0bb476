/*
 * Drives a StagepropOption panel as a player meets it: it is added for a stage, slides in, opens
 * its StagepropDetails drawer on the first kind and then answers taps and button presses, while a
 * RecordingListener writes down its reports. The slide and the list's scrolling advance with
 * runFor, so checks placed before, between and after those calls see different moments of the
 * opening. The counts written in SetUp set the length of each list, so they are in place before a
 * panel is made.
 */
#include "StagepropPanelSupport.h"

#include "engine/textures/TextureCache.h"

namespace {

class StagepropOptionTest : public StagepropPanelTest {
protected:
    void SetUp() override {
        StagepropPanelTest::SetUp();
        // Each pair is a kind and its number of items. Kind 3 has none, for the test that opens an
        // empty list; kind 0 has 8, which overflow the view: 8 cells of 110 make 880 against 608.
        writeCounts({{0, 8}, {1, 3}, {2, 4}, {3, 0}, {4, 2}, {5, 2}, {6, 2}, {10, 6}, {18, 4}});
        writeKind(0, 8);
        writeKind(1, 3);
    }
};

TEST_F(StagepropOptionTest, ItWaitsBeyondTheRightEdgeWithItsBackgroundFlushRight) {
    StagepropOption* p = addPanel(kStageDressup, nullptr);
    // The background spans 604 to 768, so a shift of its width, 164, puts the panel just off the
    // screen. Its centre is half of that, 82, from the right edge.
    EXPECT_EQ(p->getPosition(), eng::Vec2(164, 0));
    EXPECT_EQ(p->getBackground()->getPosition(), eng::Vec2(768 - 82, 576));
    EXPECT_EQ(p->getBackground()->getZOrder(), StagepropOption::kBackgroundZ);
    EXPECT_FLOAT_EQ(p->getStagepropOptionLeftX(), 604);
    p->showWithAction();
    runFor(0.25);
    EXPECT_EQ(p->getPosition(), eng::Vec2());
    // The same value as before the slide: it tells where the panel rests, not where it is at the
    // moment.
    EXPECT_FLOAT_EQ(p->getStagepropOptionLeftX(), 604);
    EXPECT_EQ(plays("sound/common_003.mp3"), 1);
}

// The column hangs from the background's top-left corner: the first
// button's right edge 26 inside it, its top one button height below the top.
TEST_F(StagepropOptionTest, EachStageStacksItsButtonsAtItsScaleAndGap) {
    struct Case {
        StageType stage;
        std::vector<int> kinds;
        float scale;
        // Worked out for a button of 90 by 80: its right edge is at 604 + 26 = 630, so its centre
        // is at 630 - 45 = 585 and, below the top at 926, at 926 - 80 - 40 = 806. The step is
        // height plus gap, 80 + 5 = 85. At 0.9 the button is 81 by 72, which gives 589.5, 818 and
        // 72 + 4 = 76. With a single button the step has no effect.
        float firstX, firstY, step;
        bool visible;
    } cases[] = {
        {kStageHairCut, {0, 1, 2, 3, 4, 5}, 1.f, 585, 806, 85, true},
        {kStageDressup, {0, 1, 2, 3, 4, 5, 6}, 1.f, 585, 806, 85, true},
        {kStageMakeup, {17, 24, 25, 26, 8, 7, 18, 19}, 0.9f, 589.5f, 818, 76, true},
        {kStageHand, {12, 13, 14, 15, 16}, 1.f, 585, 806, 85, true},
        {kStageHairDye, {21, 27, 28, 29, 30, 31, 22, 23}, 0.9f, 589.5f, 818, 76, true},
        {kStageNailRings, {9}, 1.f, 585, 806, 0, false},
        {kStageBraceletCharms, {10}, 1.f, 585, 806, 0, false},
        {kStageEyePads, {11}, 1.f, 585, 806, 0, false},
        {kStagePermDecorations, {20}, 1.f, 585, 806, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        StagepropOption* p = addPanel(c.stage, nullptr);
        EXPECT_EQ(p->getStage(), c.stage);
        EXPECT_EQ(p->getMenu()->getZOrder(), StagepropOption::kMenuZ);
        const std::vector<MenuItemSpritePem*> b = buttons(p);
        ASSERT_EQ(b.size(), c.kinds.size());
        EXPECT_EQ(p->getFirstButton(), b.front());
        for (std::size_t i = 0; i < b.size(); ++i) {
            EXPECT_EQ(b[i]->tag, c.kinds[i]);
            EXPECT_FLOAT_EQ(b[i]->getScale(), c.scale);
            EXPECT_FLOAT_EQ(b[i]->getPositionX(), c.firstX);
            EXPECT_FLOAT_EQ(b[i]->getPositionY(), c.firstY - c.step * static_cast<float>(i));
            EXPECT_EQ(b[i]->isVisible(), c.visible);
            EXPECT_FALSE(b[i]->scaleEffect);
            EXPECT_TRUE(b[i]->buttonSound);
            // pressButton first moves the clock on by a full second, so presses in the other tests
            // fall outside this time.
            EXPECT_DOUBLE_EQ(b[i]->debounce, 0.4);
            // The frame carries the kind's picture, when the button shows.
            eng::Node* frame = b[i]->getNormalImage();
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->getChildrenCount(), c.visible ? 1u : 0u);
            if (c.visible) {
                EXPECT_EQ(frame->getChildren()[0]->getPosition(), eng::Vec2(47, 38));
            }
        }
        p->removeFromParent();
    }
}

TEST_F(StagepropOptionTest, BeforeSetupOrOutsideTheStagesNoDrawerOpens) {
    StagepropOption* early = StagepropOption::create();
    step->addChild(early);
    EXPECT_EQ(early->getStage(), -1);
    EXPECT_EQ(early->getDelegate(), nullptr);
    EXPECT_EQ(early->getFirstButton(), nullptr);
    early->showWithAction();
    // Unlike the first panel this one is set up, but for a number beyond the stages 0 to 8, so it
    // has no first kind to open. Both still slide in with their sound, hence the count of 2.
    StagepropOption* odd = addPanel(static_cast<StageType>(12), nullptr);
    EXPECT_TRUE(buttons(odd).empty());
    odd->showWithAction();
    runFor(0.6);
    for (StagepropOption* p : {early, odd}) {
        EXPECT_EQ(p->getDetails(), nullptr);
        EXPECT_EQ(p->getPosition(), eng::Vec2());
    }
    EXPECT_EQ(plays("sound/common_003.mp3"), 2);
}

TEST_F(StagepropOptionTest, ShowingOpensTheFirstKindWhichScrollsFromItsEndWithTouchesOff) {
    RecordingListener listener;
    StagepropOption* p = addPanel(kStageDressup, &listener);
    p->showWithAction();
    StagepropDetails* d = p->getDetails();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getDelegate(), p);
    EXPECT_EQ(d->getZOrder(), StagepropOption::kDetailsZ);
    EXPECT_EQ(d->getKind(), kStagepropHair);
    EXPECT_EQ(d->getStage(), kStageDressup);
    EXPECT_EQ(d->getItemCount(), 8);
    EXPECT_EQ(d->getCellSize(), eng::Size(120, 110));
    eng::TableView* t = d->getTableView();
    EXPECT_EQ(t->getPosition(), eng::Vec2(626, 272));
    EXPECT_EQ(t->getViewSize(), eng::Size(120, 608));
    EXPECT_EQ(t->getContentOffset(), t->maxContainerOffset());  // the end of the list
    // Drawer and table are both off while the list runs from its end to its start. The tap after
    // 0.3 seconds therefore reports nothing, and the single event at the end comes from the tap
    // made once the list has stopped.
    EXPECT_FALSE(d->isTouchEnabled());
    EXPECT_FALSE(t->isTouchEnabled());

    runFor(0.3);
    tap(cellCentre(0));  // the panel is in, the list still moving
    EXPECT_TRUE(listener.events.empty());
    runFor(0.3);
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());
    EXPECT_TRUE(d->isTouchEnabled());
    EXPECT_TRUE(t->isTouchEnabled());

    // Cell 0 at the top: its frame and its icon.
    eng::TableViewCell* cell = t->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    eng::Node* frame = cell->getChildByTag(StagepropDetails::kCellFrameTag);
    auto* iconSprite = dynamic_cast<eng::Sprite*>(cell->getChildByTag(StagepropDetails::kIconTag));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(iconSprite, nullptr);
    EXPECT_EQ(frame->getPosition(), eng::Vec2(60, 55));
    EXPECT_EQ(iconSprite->getPosition(), eng::Vec2(60, 55));
    EXPECT_EQ(iconSprite->getZOrder(), 1);
    EXPECT_EQ(iconSprite->getTexture(), eng::TextureCache::getInstance().textureForKey(icon(0, 0)));
    tap(cellCentre(0));
    EXPECT_EQ(listener.events, std::vector<std::string>{"selected 0 0"});
}

TEST_F(StagepropOptionTest, TheShownKindsButtonChangesNothingAnotherReopensTheList) {
    RecordingListener listener;
    StagepropOption* p = shownPanel(kStageDressup, &listener);
    StagepropDetails* d = p->getDetails();
    eng::TableView* t = d->getTableView();

    pressButton(buttonOf(p, kStagepropHair));
    // Reopening would put the list at its end and switch touches off, so an offset at the start
    // and live touches show that the press was ignored.
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());
    EXPECT_TRUE(d->isTouchEnabled());
    EXPECT_EQ(p->getDetails(), d);

    pressButton(buttonOf(p, kStagepropHat));
    EXPECT_EQ(p->getDetails(), d);  // one drawer, another kind
    EXPECT_EQ(d->getKind(), kStagepropHat);
    EXPECT_EQ(d->getItemCount(), 3);
    EXPECT_FALSE(d->isTouchEnabled());
    EXPECT_FALSE(t->isTouchEnabled());
    // Three cells are shorter than the list: they simply stand at the top.
    EXPECT_EQ(t->getContentOffset(), t->maxContainerOffset());
    EXPECT_EQ(t->maxContainerOffset(), t->minContainerOffset());
    runFor(0.5);
    EXPECT_TRUE(d->isTouchEnabled());
    tap(cellCentre(2));
    EXPECT_EQ(listener.events, std::vector<std::string>{"selected 1 2"});

    pressButton(buttonOf(p, kStagepropNecklace));  // a count of 0
    EXPECT_EQ(d->getItemCount(), 0);
    EXPECT_EQ(t->getNumberOfCells(), 0);
    // Going from three items to none also has to take the hat's cells out of use, and at once, as
    // no time passes here.
    EXPECT_TRUE(t->getCellsInUse().empty());
}

// The make-up earrings show the plain earrings' icons but drag their own pictures.
TEST_F(StagepropOptionTest, SharedIconsInTheListOwnPicturesInTheHand) {
    // The list takes icon(2, i) and the drag item(18, i), so the two checks on textures can tell
    // them apart. Four of each match the count of kind 18 from SetUp.
    for (int i = 0; i < 4; ++i) {
        writePicture(icon(2, i), 96, 96);
        writePicture(item(18, i), 50, 80);
    }
    StagepropOption* p = shownPanel(kStageMakeup, nullptr);
    pressButton(buttonOf(p, kStagepropMakeupEarring));
    runFor(0.5);
    StagepropDetails* d = p->getDetails();
    ASSERT_EQ(d->getKind(), kStagepropMakeupEarring);
    auto* iconSprite = dynamic_cast<eng::Sprite*>(d->getTableView()->cellAtIndex(1)->getChildByTag(1));
    ASSERT_NE(iconSprite, nullptr);
    EXPECT_EQ(iconSprite->getTexture(), eng::TextureCache::getInstance().textureForKey(icon(2, 1)));

    touches().touchBegan(1, cellCentre(1));
    ASSERT_NE(d->getDragSprite(), nullptr);
    EXPECT_EQ(d->getDragSprite()->kind, kStagepropMakeupEarring);
    EXPECT_EQ(d->getDragSprite()->index, 1);
    EXPECT_EQ(d->getDragSprite()->getTexture(), eng::TextureCache::getInstance().textureForKey(item(18, 1)));
    touches().touchEnded(1, cellCentre(1));
}

TEST_F(StagepropOptionTest, ASingleKindStageOpensItsOnlyDrawerWithoutAVisibleButton) {
    writeKind(10, 6, 50, 60);
    RecordingListener listener;
    StagepropOption* p = shownPanel(kStageBraceletCharms, &listener);
    ASSERT_EQ(buttons(p).size(), 1u);
    EXPECT_FALSE(p->getFirstButton()->isVisible());
    ASSERT_NE(p->getDetails(), nullptr);
    EXPECT_EQ(p->getDetails()->getKind(), kStagepropBraceletCharm);
    EXPECT_EQ(p->getDetails()->getItemCount(), 6);
    // Where the hidden button stands, a touch presses nothing.
    pressButton(p->getFirstButton());
    // The buttons have their sound switched on, so silence means the press did not reach the
    // hidden one.
    EXPECT_EQ(plays("sound/button.mp3"), 0);
}

TEST_F(StagepropOptionTest, MissingCountsShowAnEmptyList) {
    std::filesystem::remove(folder.file(ItemCounts::kFileName));
    StagepropOption* p = shownPanel(kStageHairCut, nullptr);
    EXPECT_EQ(p->getDetails()->getItemCount(), 0);
    // The hair-cut stage opens kind 0 first, so its key is the one in the log. A key ends in the
    // kind's number, as the next check shows for 31.
    EXPECT_TRUE(log.contains("stageprop_nestUseId_0"));
    EXPECT_EQ(StagepropDetails::getStagepropId(kStagepropDyeLipstick), "stageprop_nestUseId_31");
}

}  // namespace
