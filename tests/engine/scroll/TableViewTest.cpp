/*
 * Checks a vertical list of recycled cells: its scroll bounds, which rows are present, how touches
 * become taps or drags, and how glides, spring-backs and timed scrolling end. One recorder object
 * serves as both data source and delegate, so a test reads back which rows were asked for and
 * which events arrived. Touches go in through the director's dispatcher and time passes only
 * through explicit ticks of a sixtieth of a second, which makes positions predictable frame by
 * frame. Offsets are container positions relative to the view: the most negative one shows the
 * start of a top-down list and 0 shows its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scroll/DragDistance.h"
#include "engine/scroll/TableView.h"

using namespace eng;

namespace {

constexpr float kCellHeight = 100.f;
const Size kViewSize(120, 608);
const Vec2 kViewOrigin(22, 46);  // lower-left corner of the list in the world

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int count = 0;
    int created = 0;
    // Row indices in the order the table requested them, which shows how much a reload or an
    // update rebuilt.
    std::vector<int> asked;
    // Entries have the form "highlight 2", so one comparison checks kind, row and order together.
    std::vector<std::string> events;
    int scrolls = 0;
    int zooms = 0;

    Size cellSizeForTable(TableView*) override { return Size(120, kCellHeight); }
    int numberOfCellsInTableView(TableView*) override { return count; }
    // Takes a cell from the table's free list first and creates one only when that list is empty.
    // This makes created the total number of cell objects in existence, which the reuse test
    // relies on.
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        asked.push_back(idx);
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            cell->removeAllChildren();
        } else {
            cell = TableViewCell::create();
            ++created;
        }
        // A recycled cell still carries the tag of its former row, so it must be set on both
        // paths.
        cell->setTag(idx);  // what the row shows
        return cell;
    }
    void tableCellHighlight(TableView*, TableViewCell* c) override { note("highlight", c); }
    void tableCellUnhighlight(TableView*, TableViewCell* c) override { note("unhighlight", c); }
    void tableCellTouched(TableView*, TableViewCell* c) override { note("touched", c); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }

private:
    void note(const char* what, TableViewCell* c) { events.push_back(std::string(what) + " " + std::to_string(c->getIdx())); }
};

// Claims the touches it is offered and counts them, to show whether a touch got past the table.
class BehindLayer : public Layer {
public:
    int began = 0;
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
};

class TableViews : public ::testing::Test {
protected:
    // Starts from a reset director, because it is a singleton shared by the tests of the process.
    // Drawing is off since these tests look at positions and events, not pixels. The device is
    // reset as well because the drag threshold depends on its DPI.
    void SetUp() override {
        Director& d = Director::getInstance();
        d.reset();
        d.setDrawingEnabled(false);
        Device::reset();
        scene_ = Scene::create();
        d.runWithScene(scene_);
        d.tick(0.f);
    }
    void TearDown() override {
        Director::getInstance().reset();
        Device::reset();
    }

    // Builds a loaded table inside the running scene. The row count must be set before reloadData,
    // which asks for it. The table gets a pointer to rows_, and TearDown resets the director while
    // that member still exists.
    TableView* makeTable(int cells) {
        rows_.count = cells;
        TableView* t = TableView::create(&rows_, kViewSize);
        t->setDelegate(&rows_);
        t->setPosition(kViewOrigin);
        scene_->addChild(t);
        t->reloadData();
        return t;
    }
    static TouchDispatcher& touches() { return Director::getInstance().getTouchDispatcher(); }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().tick(1.f / 60.f);
    }
    // A drag straight along y in steps of one frame each.
    static void drag(int id, Vec2 from, float dy, int steps) {
        touches().touchBegan(id, from);
        for (int i = 1; i <= steps; ++i) {
            touches().touchMoved(id, from + Vec2(0, dy * static_cast<float>(i) / static_cast<float>(steps)));
            ticks(1);
        }
    }
    // The world point at the middle of a row that is in sight.
    static Vec2 rowCentre(TableView* t, int idx) {
        return t->getContainer()->convertToWorldSpace(t->offsetFromIndex(idx) + Vec2(60, kCellHeight / 2));
    }
    // Keeps the table's own order; comparing with an ascending list therefore checks the order
    // too.
    static std::vector<int> indicesInUse(TableView* t) {
        std::vector<int> v;
        for (TableViewCell* c : t->getCellsInUse()) v.push_back(c->getIdx());
        return v;
    }

    Scene* scene_ = nullptr;
    Rows rows_;
};

TEST(DragDistance, ThresholdIsMeasuredInInchesOfTheScreen) {
    Director::getInstance().reset();
    Device::setDPI(160);
    // At scale 1 and 160 dpi the threshold is exactly 7 points.
    EXPECT_FALSE(isBeyondDragThreshold(Vec2(7.f, 0.f)));
    // A distance equal to the threshold still counts as a tap; only more than that is a drag.
    EXPECT_TRUE(isBeyondDragThreshold(Vec2(7.01f, 0.f)));
    // Twice the density doubles the threshold in points: 7 * 320 / 160 = 14.
    Device::setDPI(320);
    EXPECT_FALSE(isBeyondDragThreshold(Vec2(0.f, 14.f)));
    EXPECT_TRUE(isBeyondDragThreshold(Vec2(0.f, 14.1f)));
    Device::reset();
}

TEST_F(TableViews, ShortAndLongListOffsets) {
    struct Case {
        int cells;
        float containerHeight;
        float minY;
    };
    // Three rows take 300 points and six take 600, both less than the view, so the container is
    // padded to 608 and cannot scroll. Twenty rows take 2000, which gives 608 - 2000 = -1392 as
    // the smallest offset.
    for (const Case c : {Case{3, 608.f, 0.f}, Case{6, 608.f, 0.f}, Case{20, 2000.f, -1392.f}}) {
        SCOPED_TRACE(c.cells);
        // Gives each case a fresh scene. The test runner's own SetUp and TearDown run around the
        // loop as well, so both functions must tolerate being called twice in a row.
        SetUp();
        TableView* t = makeTable(c.cells);
        EXPECT_EQ(t->getContainerSize(), Size(120, c.containerHeight));
        EXPECT_EQ(t->minContainerOffset(), Vec2(0, c.minY));
        EXPECT_EQ(t->maxContainerOffset(), Vec2(0, 0));
        // The first load shows cell 0 at the top of the view.
        EXPECT_EQ(t->getContentOffset(), Vec2(0, c.minY));
        ASSERT_NE(t->cellAtIndex(0), nullptr);
        // A cell's position is its lower-left corner, so cell 0 sits one cell height below the
        // view's top, at world y 46 + 608 - 100 = 554.
        EXPECT_EQ(t->getContainer()->convertToWorldSpace(t->cellAtIndex(0)->getPosition()),
                  kViewOrigin + Vec2(0, kViewSize.height - kCellHeight));
        // The largest offset shows the end of the list.
        t->setContentOffset(t->maxContainerOffset());
        const int last = c.cells - 1;
        ASSERT_NE(t->cellAtIndex(last), nullptr);
        const float lastY = t->getContainer()->convertToWorldSpace(t->cellAtIndex(last)->getPosition()).y;
        // A long list ends on the view's lower edge at y 46. A short one stays attached to the
        // top, so three rows end at 46 + 608 - 300 = 354.
        EXPECT_EQ(lastY, c.cells * kCellHeight > kViewSize.height ? kViewOrigin.y
                                                                 : kViewOrigin.y + kViewSize.height - c.cells * kCellHeight);
        TearDown();
    }
}

// Even without rows the container has the height of the view, and a tap inside it finds no cell to
// highlight or report.
TEST_F(TableViews, EmptyListHasNoCellsAndTakesTouchesWithoutCellEvents) {
    TableView* t = makeTable(0);
    EXPECT_TRUE(t->getCellsInUse().empty());
    EXPECT_EQ(t->getContainerSize(), Size(120, 608));
    touches().touchBegan(1, kViewOrigin + Vec2(60, 300));
    touches().touchEnded(1, kViewOrigin + Vec2(60, 300));
    EXPECT_TRUE(rows_.events.empty());
}

TEST_F(TableViews, ScrollingALongListReusesAHandfulOfCells) {
    TableView* t = makeTable(200);
    const float top = t->minContainerOffset().y;
    ASSERT_EQ(top, kViewSize.height - 20000.f);
    std::set<int> seen;
    // 37 shares no factor with the cell height of 100, so the steps meet the row edges at many
    // different alignments.
    for (float y = top; y <= 0.f; y += 37.f) {
        t->setContentOffset(Vec2(0, y));
        // Exactly the rows that overlap the view are there, each in its place:
        // the view shows the band from 20000 + y - 608 to 20000 + y below the
        // list's top.
        const int first = std::max(0, static_cast<int>(std::floor((20000.f + y - kViewSize.height) / kCellHeight)));
        const int last = std::min(199, static_cast<int>(std::ceil((20000.f + y) / kCellHeight)) - 1);
        std::vector<int> want;
        for (int i = first; i <= last; ++i) want.push_back(i);
        ASSERT_EQ(indicesInUse(t), want) << "offset " << y;
        for (TableViewCell* c : t->getCellsInUse()) {
            // The tag was set by the data source, so a match proves that a recycled cell was
            // filled again for the row it now stands for.
            EXPECT_EQ(c->getTag(), c->getIdx());
            EXPECT_EQ(c->getPosition(), t->offsetFromIndex(c->getIdx()));
            EXPECT_EQ(c->getParent(), t->getContainer());
            seen.insert(c->getIdx());
        }
    }
    EXPECT_EQ(seen.size(), 200u);
    // Never more cells than fit in the view at once, plus one for the seam.
    EXPECT_LE(rows_.created, 8);
    // Each cell ever created is either in use or waiting in the free list; none is lost or held
    // twice.
    EXPECT_EQ(t->getCellsInUse().size() + t->getFreeCellCount(), static_cast<std::size_t>(rows_.created));
}

// The highlight is taken away before the touch is reported, so a delegate handling the touch sees
// the cell in its normal state.
TEST_F(TableViews, TapOnACellHighlightsUnhighlightsThenReportsTheTouch) {
    TableView* t = makeTable(20);
    const Vec2 p = rowCentre(t, 2);
    touches().touchBegan(1, p);
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 2"}));
    touches().touchMoved(1, p + Vec2(3, -4));  // 5 points: still a tap
    touches().touchEnded(1, p + Vec2(3, -4));
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 2", "unhighlight 2", "touched 2"}));
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());
}

TEST_F(TableViews, DragUnhighlightsWhenTheListStartsToMoveAndReportsNoTouch) {
    TableView* t = makeTable(20);
    const Vec2 start = t->getContentOffset();
    const Vec2 p = rowCentre(t, 3);
    touches().touchBegan(1, p);
    touches().touchMoved(1, p + Vec2(0, 6));
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 3"}));
    touches().touchMoved(1, p + Vec2(0, 8));  // past the threshold
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 3", "unhighlight 3"}));
    // The move to 8 crossed the threshold without scrolling and became the new reference point, so
    // 58 scrolls the list by 58 - 8 = 50.
    touches().touchMoved(1, p + Vec2(0, 58));
    // The container follows the finger from where the drag was recognised.
    EXPECT_EQ(t->getContentOffset(), start + Vec2(0, 50));
    touches().touchEnded(1, p + Vec2(0, 58));
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 3", "unhighlight 3"}));
}

TEST_F(TableViews, TapEndingOutsideTheViewIsNoTouch) {
    TableView* t = makeTable(20);
    t->setContentOffset(t->maxContainerOffset());
    // At the largest offset row 19 covers the lowest 100 points of the view. This point is 2 above
    // the lower edge, so ending 5 points further down is outside.
    const Vec2 nearBottom = kViewOrigin + Vec2(60, 2);
    touches().touchBegan(1, nearBottom);
    touches().touchEnded(1, nearBottom + Vec2(0, -5));
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 19", "unhighlight 19"}));
}

TEST_F(TableViews, TouchesOffDuringATouchEndItWithoutATap) {
    TableView* t = makeTable(20);
    const Vec2 p = rowCentre(t, 1);
    touches().touchBegan(1, p);
    // Switching touches off ends the touch at once: the highlight goes, and the later move and end
    // with the same id have no effect, although 80 points would be a drag.
    t->setTouchEnabled(false);
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 1", "unhighlight 1"}));
    EXPECT_FALSE(t->isDragging());
    touches().touchMoved(1, p + Vec2(0, 80));
    touches().touchEnded(1, p + Vec2(0, 80));
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 1", "unhighlight 1"}));
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());

    // Switched on again, it takes the next touch.
    t->setTouchEnabled(true);
    rows_.events.clear();
    touches().touchBegan(2, p);
    touches().touchEnded(2, p);
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched 1"}));
}

TEST_F(TableViews, TouchesOffWhileDraggingSpringsBackWithoutGliding) {
    TableView* t = makeTable(20);
    // Ten steps of 10 points; the first one only crosses the threshold, so the list ends up 90
    // points past its bound.
    drag(1, rowCentre(t, 1), -100, 10);  // pulls the list's start down, out of bounds
    ASSERT_LT(t->getContentOffset().y, t->minContainerOffset().y);
    // The spring-back has to start here, because the touchEnded that follows no longer belongs to
    // a touch of the table.
    t->setTouchEnabled(false);
    touches().touchEnded(1, rowCentre(t, 1));
    ticks(30);
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());
}

TEST_F(TableViews, TakesTouchesAtPriorityZeroWithoutSwallowing) {
    auto* behind = new BehindLayer();
    behind->init();
    behind->autorelease();
    behind->setTouchPriority(1);
    behind->setTouchEnabled(true);
    scene_->addChild(behind);
    TableView* t = makeTable(20);
    EXPECT_EQ(t->getTouchPriority(), 0);
    EXPECT_FALSE(t->isSwallowsTouches());
    touches().touchBegan(1, rowCentre(t, 0));
    touches().touchEnded(1, rowCentre(t, 0));
    // The layer got the touch although the table claimed it too and reported a tap, so nothing was
    // swallowed.
    EXPECT_EQ(behind->began, 1);
    EXPECT_EQ(rows_.events.back(), "touched 0");
}

// The table is built by hand because it has to hang below a panel that can be hidden. The first
// touch hits a row whose ancestor is invisible, the second lies one point left of the visible
// view.
TEST_F(TableViews, HiddenAncestorOrTouchOutsideClaimsNothing) {
    Node* panel = Node::create();
    scene_->addChild(panel);
    rows_.count = 20;
    TableView* t = TableView::create(&rows_, kViewSize);
    t->setDelegate(&rows_);
    t->setPosition(kViewOrigin);
    panel->addChild(t);
    t->reloadData();
    panel->setVisible(false);
    touches().touchBegan(1, rowCentre(t, 0));
    touches().touchEnded(1, rowCentre(t, 0));
    panel->setVisible(true);
    touches().touchBegan(2, kViewOrigin + Vec2(-1, 300));
    touches().touchEnded(2, kViewOrigin + Vec2(-1, 300));
    EXPECT_TRUE(rows_.events.empty());
}

TEST_F(TableViews, AnimatedOffsetRunsOnTheEngineClock) {
    TableView* t = makeTable(20);
    t->setContentOffset(t->maxContainerOffset());
    // Placing the table at its end may already have notified the delegate, so the count starts
    // again here.
    rows_.scrolls = 0;
    t->setContentOffsetInDuration(t->minContainerOffset(), 0.5f);
    EXPECT_TRUE(t->isAnimatingOffset());
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));  // nothing moves before the next frame
    ticks(15);
    // Half a second is 30 ticks and the motion is linear, so 15 ticks cover half of -1392.
    EXPECT_NEAR(t->getContentOffset().y, -696.f, 0.5f);
    EXPECT_EQ(rows_.scrolls, 15);
    ticks(15);
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());
    EXPECT_FALSE(t->isAnimatingOffset());
    ASSERT_NE(t->cellAtIndex(0), nullptr);  // the cells followed the animation
    EXPECT_EQ(t->cellAtIndex(19), nullptr);
    ticks(5);
    // One notification per animated frame, and the five idle frames after the end add none.
    EXPECT_EQ(rows_.scrolls, 30);
}

TEST_F(TableViews, DirectSetStopsARunningAnimation) {
    TableView* t = makeTable(20);
    t->setContentOffsetInDuration(Vec2(0, 0), 0.5f);
    ticks(5);
    t->setContentOffset(Vec2(0, -500));
    // Longer than the rest of the animation, so a leftover step would have moved the list by now.
    ticks(40);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -500));
}

TEST_F(TableViews, GlidesAfterReleaseAndComesToRestInBounds) {
    TableView* t = makeTable(200);
    const float start = t->getContentOffset().y;
    drag(1, rowCentre(t, 2), 300, 10);  // 30 points a frame upwards
    const float released = t->getContentOffset().y;
    EXPECT_NEAR(released - start, 300.f - 30.f, 0.01f);  // the step that crossed the threshold does not move
    touches().touchEnded(1, rowCentre(t, 2));
    EXPECT_TRUE(t->isDecelerating());
    ticks(1);
    const float afterOne = t->getContentOffset().y;
    // The first frame of the glide still moves at the full speed of the drag; the loss sets in
    // afterwards.
    EXPECT_NEAR(afterOne - released, 30.f, 0.01f);
    ticks(300);
    EXPECT_FALSE(t->isDecelerating());
    const float rest = t->getContentOffset().y;
    // A glide from 30 points a frame losing 5 % a frame covers about 600 points.
    EXPECT_GT(rest - released, 500.f);
    EXPECT_LT(rest - released, 620.f);
    ticks(10);
    EXPECT_EQ(t->getContentOffset().y, rest);
}

TEST_F(TableViews, SpringsBackFromBeyondEitherEnd) {
    TableView* t = makeTable(20);
    // Pulls the start of the list 180 points too low: ten steps of 20, of which the first is spent
    // on the threshold.
    drag(1, rowCentre(t, 0), -200, 10);
    EXPECT_LT(t->getContentOffset().y, t->minContainerOffset().y);
    touches().touchEnded(1, rowCentre(t, 0));
    ticks(40);
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());

    t->setContentOffset(t->maxContainerOffset());
    // The same at the other end, upwards from offset 0, where steps of 15 points carry the list
    // 135 points too far.
    drag(2, kViewOrigin + Vec2(60, 100), 150, 10);
    EXPECT_GT(t->getContentOffset().y, 0.f);
    touches().touchEnded(2, kViewOrigin + Vec2(60, 250));
    ticks(40);
    EXPECT_EQ(t->getContentOffset(), t->maxContainerOffset());
}

TEST_F(TableViews, WithoutBounceTheContainerStaysInBounds) {
    TableView* t = makeTable(20);
    t->setBounceable(false);
    drag(1, rowCentre(t, 0), -200, 10);
    // Checked with the finger still down, so the bound holds during the drag and not just after
    // release.
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());
    touches().touchEnded(1, rowCentre(t, 0));
}

TEST_F(TableViews, ReloadKeepsTheOffsetInsideTheNewBounds) {
    TableView* t = makeTable(20);
    t->setContentOffset(Vec2(0, -1000));
    // Thirty rows lower the bound to 608 - 3000 = -2392, so -1000 stays valid. Offsets count from
    // the list's end, so the rows in sight change although the offset does not.
    rows_.count = 30;
    t->reloadData();
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -1000));
    EXPECT_EQ(t->getNumberOfCells(), 30);
    rows_.count = 8;
    t->reloadData();
    // With eight rows the smallest offset is -192, so -1000 is pulled up to it.
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());
    EXPECT_EQ(t->minContainerOffset(), Vec2(0, 608 - 800));
    for (TableViewCell* c : t->getCellsInUse()) EXPECT_EQ(c->getTag(), c->getIdx());
}

TEST_F(TableViews, UpdateRebuildsOneCellInSight) {
    TableView* t = makeTable(20);
    // Forgets the requests of the first load, so that asked holds only what the updates cause.
    rows_.asked.clear();
    TableViewCell* before = t->cellAtIndex(2);
    t->updateCellAtIndex(2);
    EXPECT_EQ(rows_.asked, (std::vector<int>{2}));
    EXPECT_EQ(t->cellAtIndex(2), before);  // the same object came back through the free list
    EXPECT_EQ(t->cellAtIndex(2)->getPosition(), t->offsetFromIndex(2));
    t->updateCellAtIndex(19);  // out of sight
    t->updateCellAtIndex(25);  // no such row
    EXPECT_EQ(rows_.asked, (std::vector<int>{2}));
}

TEST_F(TableViews, BottomUpPutsCellZeroAtTheBottom) {
    rows_.count = 3;
    TableView* t = TableView::create(&rows_, kViewSize);
    // Set before reloadData, so the first layout already runs from the bottom.
    t->setVerticalFillOrder(TableView::VerticalFillOrder::BottomUp);
    scene_->addChild(t);
    t->reloadData();
    EXPECT_EQ(t->offsetFromIndex(0), Vec2(0, 0));
    EXPECT_EQ(t->offsetFromIndex(2), Vec2(0, 200));
    EXPECT_EQ(t->indexFromOffset(Vec2(10, 150)), 1);
    // Three rows reach up to 300, so a point at 400 belongs to no row and gives -1.
    EXPECT_EQ(t->indexFromOffset(Vec2(10, 400)), -1);
}

TEST_F(TableViews, ZoomReportsToTheDelegate) {
    TableView* t = makeTable(20);
    t->setMinScale(0.5f);
    t->setMaxScale(2.f);
    t->setZoomScale(1.5f);
    EXPECT_EQ(rows_.zooms, 1);
    EXPECT_FLOAT_EQ(t->getZoomScale(), 1.5f);
    // The request is held at 2, but that still changes the scale from 1.5, so it is reported once
    // more.
    t->setZoomScale(5.f);  // held at the largest scale
    EXPECT_FLOAT_EQ(t->getZoomScale(), 2.f);
    EXPECT_EQ(rows_.zooms, 2);
}

}  // namespace
