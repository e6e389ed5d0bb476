/*
 * Drives the item drawer of the stage prop panel with raw touches and checks what the listener
 * hears and what is left behind. A press dims the cell and arms a hidden drag picture; the
 * finger's first decisive move then settles whether the touch becomes a drag, and lifting it ends
 * in a tap report, a drop report or nothing. Tests therefore send began, moved and ended in that
 * order with a finger id, and look at the state between the steps. The last two let the listener
 * remove the panel inside a report, where the drawer must not outlive its use or vanish too soon.
 */
#include "StagepropPanelSupport.h"

#include "engine/touch/Touch.h"

namespace {

using Events = std::vector<std::string>;

// Adds item data to the panel fixture: kind 0 has eight items with 80 x 60 pictures, kind 1 has
// three, and kind 2 has two that can be tapped but not dragged.
class StagepropDetailsTest : public StagepropPanelTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the files below go into the resource folder it
        // prepares.
        StagepropPanelTest::SetUp();
        writeCounts({{0, 8}, {1, 3}, {2, 2}});
        writeKind(0, 8, 80, 60);
        writeKind(1, 3);
        // Kind 2 has icons but no item pictures.
        for (int i = 0; i < 2; ++i) writePicture(icon(2, i), 96, 96);
    }

    // One value per child, so a cell counts as dimmed only when each of its parts is at 125, and
    // as restored when each is back at 255.
    static std::vector<int> opacities(eng::Node* cell) {
        std::vector<int> out;
        for (eng::Node* c : cell->getChildren()) out.push_back(c->getOpacity());
        return out;
    }
};

TEST_F(StagepropDetailsTest, ATapReportsTheItemOnceAndLeavesTheCellUndimmed) {
    RecordingListener listener;
    StagepropOption* p = shownPanel(kStageDressup, &listener);
    StagepropDetails* d = p->getDetails();
    eng::TableViewCell* cell = d->getTableView()->cellAtIndex(1);

    touches().touchBegan(1, cellCentre(1));
    EXPECT_EQ(opacities(cell), (std::vector<int>{125, 125}));
    ASSERT_NE(d->getDragSprite(), nullptr);  // armed, not shown
    EXPECT_EQ(d->getPressedCell(), cell);
    EXPECT_EQ(d->getTouchBeganPoint(), cellCentre(1));
    EXPECT_EQ(pictureIn(p), nullptr);
    touches().touchMoved(1, cellCentre(1) + eng::Vec2(-3, 2));  // inside the threshold
    touches().touchEnded(1, cellCentre(1) + eng::Vec2(-3, 2));

    // The finger moved by (-3, 2), less than the threshold of 7, so the touch still counts as a
    // tap and gives exactly one report.
    EXPECT_EQ(listener.events, Events{"selected 0 1"});
    EXPECT_EQ(opacities(cell), (std::vector<int>{255, 255}));
    EXPECT_EQ(d->getDragSprite(), nullptr);
    EXPECT_EQ(plays("sound/common_005.mp3"), 0);
    ticks(1);
    // The log shows that the armed picture was let go although it was never shown.
    EXPECT_TRUE(log.contains("DragSprite release"));
}

// From the cell's centre (686, 715); the threshold is 7 points.
TEST_F(StagepropDetailsTest, OnlyAFirstDecisiveMoveLeftAndMoreSidewaysStartsADrag) {
    const eng::Vec2 c = cellCentre(1);
    // The first point of a path is the press and the last is where the finger lifts. In "exactly
    // 45 degrees" the move (-6, 6) is already decisive although neither axis reaches 7, and 6
    // sideways is not more than 6 upwards, so the later move to (-200, 0) cannot start a drag.
    // With (-8, 7.9) sideways wins by 0.1 and the drag starts.
    struct Case {
        const char* what;
        std::vector<eng::Vec2> path;
        bool drags;
    } cases[] = {
        {"left", {c, c + eng::Vec2(-8, 0), c + eng::Vec2(-200, -100)}, true},
        {"left and a little up", {c, c + eng::Vec2(-8, 7.9f)}, true},
        {"small wiggles, then left", {c, c + eng::Vec2(3, 3), c + eng::Vec2(-2, -4), c + eng::Vec2(-9, -2)}, true},
        {"exactly 45 degrees", {c, c + eng::Vec2(-6, 6), c + eng::Vec2(-200, 0)}, false},
        {"straight down, then left", {c, c + eng::Vec2(0, -8), c + eng::Vec2(-200, -8)}, false},
        {"to the right, then left", {c, c + eng::Vec2(8, 0), c + eng::Vec2(-200, 0)}, false},
        {"up", {c, c + eng::Vec2(-2, 30)}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RecordingListener listener;
        StagepropOption* p = shownPanel(kStageDressup, &listener);
        eng::TableView* t = p->getDetails()->getTableView();
        gesture(k.path);
        if (k.drags) {
            const eng::Vec2 end = k.path.back();
            std::ostringstream drop;
            // The picture is centred on the finger, so its corner is half of 80 x 60 away: the
            // first path ends at (486, 615) and the drop is reported at (446, 585).
            drop << "dropped 0 1 (" << end.x - 40 << ", " << end.y - 30 << ", 80, 60)";
            EXPECT_EQ(listener.events, (Events{"dragStart 0 1", drop.str()}));
        } else {
            // The message is evaluated only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(listener.events.empty()) << listener.events.front();
        }
        EXPECT_EQ(pictureIn(p), nullptr);
        EXPECT_EQ(p->getDetails()->getDragSprite(), nullptr);
        // A drag switches the list's touches off, so they must be on again however the gesture
        // ended.
        EXPECT_TRUE(t->isTouchEnabled());
        p->removeFromParent();
        runFor(0.2);
    }
}

TEST_F(StagepropDetailsTest, ADragFollowsTheFingerAndTheListenerSeesThePictureAtTheDrop) {
    RecordingListener listener;
    StagepropOption* p = shownPanel(kStageDressup, &listener);
    StagepropDetails* d = p->getDetails();
    eng::TableViewCell* cell = d->getTableView()->cellAtIndex(2);
    const eng::Vec2 c = cellCentre(2);

    touches().touchBegan(1, c);
    // Ten to the left and one up is decisive and sideways, so this single move starts the drag and
    // puts the picture under the finger.
    touches().touchMoved(1, c + eng::Vec2(-10, 1));
    StagepropDragSprite* picture = pictureIn(p);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture, d->getDragSprite());
    EXPECT_EQ(picture->getZOrder(), StagepropDetails::kDragZOrder);
    EXPECT_EQ(picture->getPosition(), c + eng::Vec2(-10, 1));
    EXPECT_EQ(opacities(cell), (std::vector<int>{255, 255}));
    // The list is switched off during the drag, otherwise it could scroll under the finger that
    // carries the picture.
    EXPECT_FALSE(d->getTableView()->isTouchEnabled());
    EXPECT_EQ(plays("sound/common_005.mp3"), 1);  // "Common:common_010"
    EXPECT_EQ(listener.events, Events{"dragStart 0 2"});

    touches().touchMoved(1, eng::Vec2(300, 400));
    EXPECT_EQ(picture->getPosition(), eng::Vec2(300, 400));
    touches().touchMoved(1, eng::Vec2(300, 400));  // no motion, nothing happens

    bool shownDuringReport = false;
    // The check runs inside the report, since the listener may want to use the picture at that
    // moment; right after touchEnded it is gone from the panel.
    listener.onDropped = [&] { shownDuringReport = pictureIn(p) == picture && picture->isVisible(); };
    touches().touchEnded(1, eng::Vec2(250, 420));
    // The finger lifts at (250, 420), so the rectangle starts at (250 - 40, 420 - 30) = (210,
    // 390).
    EXPECT_EQ(listener.events, (Events{"dragStart 0 2", "dropped 0 2 (210, 390, 80, 60)"}));
    EXPECT_TRUE(shownDuringReport);
    EXPECT_EQ(pictureIn(p), nullptr);
    EXPECT_EQ(d->getDragSprite(), nullptr);
    EXPECT_TRUE(d->getTableView()->isTouchEnabled());

    // The next touch works as the first did.
    tap(cellCentre(0));
    EXPECT_EQ(listener.events.back(), "selected 0 0");
}

TEST_F(StagepropDetailsTest, WithoutAListenerThePictureStillFollowsAndGoes) {
    // With no listener both a full drag and a tap must run through, so each place that reports has
    // to cope with a null one.
    StagepropOption* p = shownPanel(kStageDressup, nullptr);
    const eng::Vec2 c = cellCentre(0);
    touches().touchBegan(1, c);
    touches().touchMoved(1, c + eng::Vec2(-20, 0));
    touches().touchMoved(1, eng::Vec2(100, 100));
    ASSERT_NE(pictureIn(p), nullptr);
    EXPECT_EQ(pictureIn(p)->getPosition(), eng::Vec2(100, 100));
    touches().touchEnded(1, eng::Vec2(100, 100));
    EXPECT_EQ(pictureIn(p), nullptr);
    tap(cellCentre(1));
    EXPECT_EQ(p->getDetails()->getDragSprite(), nullptr);
}

TEST_F(StagepropDetailsTest, AnItemWithoutAPictureDimsAndReportsTapsButCannotBeDragged) {
    RecordingListener listener;
    StagepropOption* p = shownPanel(kStageDressup, &listener);
    pressButton(buttonOf(p, kStagepropEarring));
    // Pressing another kind's button changes the drawer's content over time, so the cells of kind
    // 2 are touched only after half a second.
    runFor(0.5);
    StagepropDetails* d = p->getDetails();
    eng::TableViewCell* cell = d->getTableView()->cellAtIndex(0);
    touches().touchBegan(1, cellCentre(0));
    EXPECT_EQ(d->getDragSprite(), nullptr);
    EXPECT_EQ(opacities(cell), (std::vector<int>{125, 125}));
    touches().touchEnded(1, cellCentre(0));
    EXPECT_EQ(opacities(cell), (std::vector<int>{255, 255}));
    // The same leftward move drags an item in kind 0. Here there is no picture to carry, and since
    // the finger moved decisively it is no tap either, so the earlier selection stays the only
    // event.
    gesture({cellCentre(1), cellCentre(1) + eng::Vec2(-30, 0), eng::Vec2(200, 500)});
    EXPECT_EQ(listener.events, Events{"selected 2 0"});
    EXPECT_EQ(pictureIn(p), nullptr);
}

TEST_F(StagepropDetailsTest, SecondFingersDuringADragAreIgnored) {
    RecordingListener listener;
    StagepropOption* p = shownPanel(kStageDressup, &listener);
    StagepropDetails* d = p->getDetails();
    touches().touchBegan(1, cellCentre(0));
    touches().touchMoved(1, cellCentre(0) + eng::Vec2(-20, 0));
    ASSERT_TRUE(d->isDragUnderWay());

    // Finger 1 still holds the picture. Finger 2 tries to change the kind and finger 3 tries to
    // start a drag of its own; neither may change the drawer or add an event.
    pressButton(buttonOf(p, kStagepropHat), 2);  // another kind's button
    EXPECT_EQ(d->getKind(), kStagepropHair);
    EXPECT_TRUE(d->isTouchEnabled());
    gesture({cellCentre(3), cellCentre(3) + eng::Vec2(-30, 0), eng::Vec2(50, 50)}, 3);  // the list
    ASSERT_NE(pictureIn(p), nullptr);

    touches().touchEnded(1, eng::Vec2(400, 300));
    // Only finger 1 is reported: lifted at (400, 300), less half the picture, gives (360, 270).
    EXPECT_EQ(listener.events, (Events{"dragStart 0 0", "dropped 0 0 (360, 270, 80, 60)"}));
    EXPECT_EQ(pictureIn(p), nullptr);

    // Once the finger is up the buttons work again.
    pressButton(buttonOf(p, kStagepropHat));
    EXPECT_EQ(d->getKind(), kStagepropHat);
}

// A listener may end its sub-step and take the panel away inside a report.
TEST_F(StagepropDetailsTest, AListenerMayRemoveThePanelInsideEveryReport) {
    enum When { OnTap, OnDragStart, OnDrop };
    for (When when : {OnTap, OnDragStart, OnDrop}) {
        SCOPED_TRACE(when);
        bool gone = false;
        RecordingListener listener;
        auto* p = new WatchedPanel(&gone);
        ASSERT_TRUE(p->init());
        // After autorelease and addChild the step layer is what keeps the panel alive, so removing
        // it inside a report can destroy it. From then on p must not be used, only the flag.
        p->autorelease();
        p->setup(kStageDressup, &listener);
        step->addChild(p);
        p->showWithAction();
        runFor(0.6);
        // Each round needs its own release line, so lines from the round before are dropped.
        log.lines.clear();

        const auto removePanel = [p] { p->removeFromParent(); };
        if (when == OnTap) listener.onSelected = removePanel;
        if (when == OnDragStart) listener.onDragStart = removePanel;
        if (when == OnDrop) listener.onDropped = removePanel;
        if (when == OnTap) {
            tap(cellCentre(1));
        } else {
            // The gesture goes on after the panel has been removed at the drag's start, so the
            // later moves and the lift are sent with the panel gone.
            gesture({cellCentre(1), cellCentre(1) + eng::Vec2(-20, 0), eng::Vec2(300, 300), eng::Vec2(250, 250)});
        }
        EXPECT_TRUE(gone);
        EXPECT_EQ(step->getChildrenCount(), 0u);
        // A drop comes after a drag start, which makes two events. Removing the panel on a tap or
        // at the drag's start leaves one, as nothing more may be reported.
        EXPECT_EQ(listener.events.size(), when == OnDrop ? 2u : 1u);
        runFor(0.6);
        EXPECT_TRUE(log.contains("DragSprite release"));
        // The touch machinery holds nothing of the panel any more.
        tap(cellCentre(1));
        gesture({cellCentre(2), cellCentre(2) + eng::Vec2(-20, 0), eng::Vec2(300, 300)});
        EXPECT_EQ(listener.events.size(), when == OnDrop ? 2u : 1u);
    }
}

// Called by something that does not hold the drawer, the drop report must
// not find the drawer gone when the listener has taken the panel away.
TEST_F(StagepropDetailsTest, TheDrawerHoldsItselfAcrossTheDropReport) {
    bool gone = false;
    RecordingListener listener;
    auto* p = new WatchedPanel(&gone);
    ASSERT_TRUE(p->init());
    p->autorelease();
    p->setup(kStageDressup, &listener);
    step->addChild(p);
    p->showWithAction();
    runFor(0.6);
    // A plain pointer that does not keep the drawer alive; it must not be used once the drop has
    // been reported.
    StagepropDetails* d = p->getDetails();
    touches().touchBegan(1, cellCentre(0));
    touches().touchMoved(1, cellCentre(0) + eng::Vec2(-20, 0));
    ASSERT_TRUE(d->isDragUnderWay());
    listener.onDropped = [p] { p->removeFromParent(); };

    // The lift is handed to the drawer directly, not through the dispatcher, so nothing on the way
    // holds the drawer while the listener removes the panel.
    eng::Touch lift(1, eng::Vec2(200, 200));
    d->touchEnded(&lift);
    EXPECT_TRUE(gone);
    EXPECT_EQ(listener.events.size(), 2u);
    // The dispatcher has not yet seen finger 1 go up, so it is told now, with the panel already
    // gone, and must find nothing to call.
    touches().touchEnded(1, eng::Vec2(200, 200));
    runFor(0.1);
    EXPECT_TRUE(log.contains("DragSprite release"));
}

}  // namespace
