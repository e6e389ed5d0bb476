/*
 * Drives the colour panel with simulated fingers inside a running scene, with a host that records
 * what reaches it. A press on a cell arms the brush; lifting makes it a tap that colours the
 * brush, while a clear move to the left turns it into a drag that reports the paint point's path
 * to the delegate. The panel slides in from the right edge and scrolls its list before it accepts
 * touches. build() makes the scene and open() also waits for that opening, so gesture tests start
 * from open().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PaintPanelSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scroll/TableView.h"
#include "frame/ColorsDragSprite.h"
#include "frame/ColorsOption.h"
#include "support/LogCapture.h"

using namespace eng;
using paint::point;

namespace {

// Plays the step that owns panel and brush. Reports and touch begins share one log so their order
// can be compared, and the two hooks let a test act from inside a report.
class ColorHost : public paint::HostLayer, public ColorsOptionDelegate {
public:
    void callBackForColorDraging(Vec2 from, Vec2 to) override {
        // The report is logged before the hook runs, as the hook may remove the panel that is
        // making the call.
        log.push_back("draging " + point(from) + " -> " + point(to));
        if (onDraging) onDraging();
    }
    void callBackForColorDraged() override {
        log.push_back("draged");
        if (onDraged) onDraged();
    }
    // Kept apart from the log, which holds the begins and the reports.
    void touchMoved(Touch*) override { ++moves; }
    void touchEnded(Touch*) override { ++ends; }
    int moves = 0, ends = 0;
    std::function<void()> onDraging, onDraged;

    int count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 matches at the start of the line only. "draging" and "draged" part
        // at the fifth letter, so neither prefix counts the other's lines.
        for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
        return n;
    }
};

const Vec2 kRest(100, 100);
// The lipstick brush's paint point from its position: pen 56 x 150 with
// anchor (0.9, 0.1), tip 40 x 50 centred at (23, 124).
const Vec2 kLipstickPaint(23 - 0.9f * 56, 124 - 0.1f * 150);

class ColorsOptionTest : public paint::PaintTest {
protected:
    void SetUp() override {
        paint::PaintTest::SetUp();
        // Each entry is red|green|blue, and the outer number is the colour kind. The counts are
        // written separately, so a test can give a list a length that its count does not match.
        writeColors({{0, {"200|100|50", "0|255|0", "0|0|255", "10|20|30", "90|80|70", "1|2|3", "4|5|6", "7|8|9"}},
                     {4, {"255|0|80"}}});
        writeCounts({{"colors_nestUseId_0", 8}, {"colors_nestUseId_4", 1}});
    }

    // A running scene with a host step holding the panel (z 2) and the
    // brush (z 88) at its rest point, as the steps do.
    void build(ColorsType type = kColorsLipstick) {
        // Calling this again in one test replaces scene, host, panel and brush, so the host's log
        // and counters start empty.
        Scene* scene = Scene::create();
        host = paint::HostLayer::make<ColorHost>();
        scene->addChild(host);
        Director::getInstance().runWithScene(scene);
        runFor(1.0 / 60);
        panel = ColorsOption::createWithColorsType(type);
        ASSERT_NE(panel, nullptr);
        panel->delegate = host;
        host->addChild(panel, 2);
        // The panel creates the brush, but the host has to add it to the scene.
        brush = panel->getColorBrushTool();
        host->addChild(brush, 88);
        brush->setPosition(kRest);
    }
    void open(float delay = 0.5f) {
        build();
        clearSounds();
        panel->showOption(delay);
        // The opening lasts the delay plus half a second, 1.0 s by default. Two more frames make
        // sure that its last step, switching touches on, has run.
        runFor(delay + 0.5 + 2.0 / 60);
    }
    // Where cell i sits once the list shows its start.
    Vec2 cellCentre(int i) const {
        // Rows are 100 high and the view is 608, so cell 0 is centred at height 558 and cell 1 at
        // 458. The result depends on where the panel stands now, so it must be asked for again
        // after a slide.
        return panel->getTableView()->convertToWorldSpace(Vec2(60, 608 - 50 - 100.f * i));
    }
    // Where the brush's paint point is when the brush stands at p.
    static Vec2 paintAt(const Vec2& p) { return p + kLipstickPaint; }
    static Color4B top(Sprite* icon) { return pixel(icon, 4, 5); }
    static Color4B bottom(Sprite* icon) { return pixel(icon, 4, 0); }
    // Draws the icon alone into a target of 8 by 6 and reads one pixel. Rows count from the
    // bottom, so top() reads row 5 and bottom() row 0.
    static Color4B pixel(Sprite* icon, int x, int y) {
        RenderTexture* rt = RenderTexture::create(8, 6);
        // The icon may sit in a cell at this moment, so its place there is put back after the
        // drawing.
        const Vec2 kept = icon->getPosition();
        icon->setPosition(4, 3);
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(icon);
        rt->end();
        icon->setPosition(kept);
        return fixtures::rtPixel(*rt, x, y);
    }

    ColorHost* host = nullptr;
    ColorsOption* panel = nullptr;
    ColorsDragSprite* brush = nullptr;
    paint::Finger finger;
};

}  // namespace

TEST_F(ColorsOptionTest, StartsOutOfSightWithItsListAtTheEndAndEveryTouchOff) {
    build();
    EXPECT_EQ(panel->getColorsId(), "colors_nestUseId_0");
    EXPECT_EQ(panel->getItemCount(), 8);
    EXPECT_FALSE(panel->isCurVisible());
    EXPECT_EQ(panel->getPosition(), Vec2());
    Sprite* bg = panel->getBackground();
    EXPECT_EQ(bg->getParent(), panel);
    // The background is 164 wide. Centred 82 past the right edge it is just out of sight, and 82
    // before the edge it is just fully in view.
    EXPECT_EQ(bg->getPosition(), Vec2(768 + 82, 576));
    EXPECT_EQ(panel->getHiddenPosition(), Vec2(768 + 82, 576));
    EXPECT_EQ(panel->getShownPosition(), Vec2(768 - 82, 576));

    TableView* table = panel->getTableView();
    EXPECT_EQ(table->getParent(), bg);
    EXPECT_EQ(table->getZOrder(), 1);
    EXPECT_EQ(table->getPosition(), Vec2(22, 46));
    EXPECT_EQ(table->getViewSize(), Size(120, 608));
    EXPECT_EQ(table->getNumberOfCells(), 8);
    // Eight rows of 100 make 800 points in a view of 608, which leaves 192 to scroll. The list
    // waits at its end so that the opening has a way to go.
    EXPECT_EQ(table->getContainerSize(), Size(120, 800));
    EXPECT_EQ(table->getContentOffset(), table->maxContainerOffset());
    EXPECT_FALSE(panel->isTouchEnabled());
    EXPECT_FALSE(table->isTouchEnabled());
    EXPECT_EQ(panel->getTouchPriority(), 1);
    // The frame is recognised by its z-order alone. Without the flag, the test would pass if no
    // such child existed.
    bool framed = false;
    for (Node* n : bg->getChildren())
        if (n->getZOrder() == 6) {
            framed = true;
            EXPECT_EQ(n->getPosition(), Vec2(164 / 2.f - 5, 350));
        }
    EXPECT_TRUE(framed);

    // The brush shows colour 0 from the start and is not the panel's child.
    EXPECT_EQ(brush->getTipSprite()->getCurrentDesignatingColor(), Color3B(200, 100, 50));
    EXPECT_EQ(brush->getPaint()->getCurrentDesignatingColor(), Color3B(200, 100, 50));
    EXPECT_EQ(brush->getParent(), host);
}

TEST_F(ColorsOptionTest, IconsAreTheSwatchBakedUprightInTheListsColoursAndMoveIntoTheirCells) {
    build();
    Array* icons = panel->getColorIcons();
    ASSERT_EQ(icons->count(), 8u);
    for (int i = 0; i < 8; ++i) {
        auto* icon = dynamic_cast<Sprite*>(icons->at(i));
        ASSERT_NE(icon, nullptr);
        // The tint multiplies a pure red and a pure blue half. Entry 0, 200|100|50, therefore
        // shows (200, 0, 0) above and (0, 0, 50) below, and its green has nothing to act on.
        const Color3B c = panel->getColor3B(i);
        // The swatch is red above blue.
        EXPECT_EQ(top(icon), Color4B(c.r, 0, 0, 255)) << i;
        EXPECT_EQ(bottom(icon), Color4B(0, 0, c.b, 255)) << i;
    }
    // Cells show the shared icon behind the frame; cell 0 comes first.
    TableView* table = panel->getTableView();
    // The list starts at its end, so it has to be brought to its start before cell 0 is asked for.
    table->setContentOffset(table->minContainerOffset());
    TableViewCell* cell = table->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    Node* frame = cell->getChildByTag(66);
    Node* icon = cell->getChildByTag(1);
    ASSERT_NE(frame, nullptr);
    // The same object as in the array, not a copy: an icon has one parent at a time and moves to
    // whichever cell shows its row.
    ASSERT_EQ(icon, icons->at(0));
    EXPECT_EQ(frame->getZOrder(), 0);
    EXPECT_EQ(icon->getZOrder(), -1);
    EXPECT_EQ(frame->getPosition(), Vec2(60, 50));
    EXPECT_EQ(icon->getPosition(), Vec2(60, 50));
    EXPECT_EQ(cell->getChildrenCount(), 2u);
    EXPECT_GT(table->convertToWorldSpace(cell->getPosition()).y, table->convertToWorldSpace(Vec2(0, 400)).y);
    // Scrolled to the end and back: the icons follow their rows.
    table->setContentOffset(table->maxContainerOffset());
    table->setContentOffset(table->minContainerOffset());
    // Six whole rows fit into 608 points. After the scrolling, a count of two children shows that
    // no cell still holds the icon of another row.
    for (int i = 0; i < 6; ++i) {
        TableViewCell* c = table->cellAtIndex(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getChildByTag(1), icons->at(i)) << i;
        EXPECT_EQ(c->getChildrenCount(), 2u);
    }
}

TEST_F(ColorsOptionTest, ColourEntriesAreReadByIndexWithFallbackAndClamping) {
    // Seven entries stand against a count of 8, so index 7 is within the count but past the end of
    // the list.
    writeColors({{0, {"255|128|0", "300|-5|20", "1|2", "10|20|30|extra|more", "", "7|8|9|", "abc|12|99999999999999"}},
                 {2, {}}});
    build();
    // Fewer than three parts, an empty entry or a bad index give white and a log line. Other
    // oddities pass quietly: 300 becomes 255, -5 becomes 0, parts after the third are dropped,
    // "abc" reads as 0, and a number too large for a channel ends at 255.
    struct Case {
        int index;
        Color3B expect;
        bool logged;
    } cases[] = {
        {0, {255, 128, 0}, false}, {1, {255, 0, 20}, false}, {2, {255, 255, 255}, true},
        {3, {10, 20, 30}, false},  {4, {255, 255, 255}, true}, {5, {7, 8, 9}, false},
        {6, {0, 12, 255}, false},  {7, {255, 255, 255}, true}, {-1, {255, 255, 255}, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a line logged by one cannot count for the next.
        testsupport::LogCapture log;
        EXPECT_EQ(panel->getColor3B(c.index), c.expect) << c.index;
        EXPECT_EQ(!log.lines.empty(), c.logged) << c.index;
    }
}

TEST_F(ColorsOptionTest, WithoutItsColourListOrCountThePanelStillOpens) {
    testsupport::LogCapture log;
    build(kColorsEyebrow);  // no list, no count
    EXPECT_TRUE(log.contains("no list \"colVal-2\""));
    EXPECT_TRUE(log.contains("colors_nestUseId_2"));
    EXPECT_EQ(panel->getItemCount(), 0);
    EXPECT_EQ(panel->getColor3B(0), Color3B::white());
    EXPECT_EQ(brush->getTipSprite()->getCurrentDesignatingColor(), Color3B::white());
    EXPECT_EQ(panel->getColorIcons()->count(), 0u);
    // With no delay the opening takes half a second, so it is over well before the touch.
    panel->showOption(0);
    runFor(1.0);
    // An empty list: a touch on it belongs to the step.
    finger.down(cellCentre(0));
    finger.up();
    // The panel lets the touch through because there is no row under it, and the host receives it.
    EXPECT_EQ(host->log, std::vector<std::string>{"host touch"});
    EXPECT_EQ(brush->dragState, kDragStateIdle);

    // Now the whole colour file is gone while the counts remain: the nail panel still has its one
    // item, shown in white.
    std::filesystem::remove(dir.file("datalist/ColorsValues.plist"));
    ColorsOption* bare = ColorsOption::createWithColorsType(kColorsNail);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getItemCount(), 1);
    EXPECT_EQ(bare->getColor3B(0), Color3B::white());
}

TEST_F(ColorsOptionTest, NoPanelWithoutItsBrush) {
    removePicture("ct_listick_bc.png");
    testsupport::LogCapture log;
    // The panel cannot exist without a brush, so a missing tip picture and a kind out of range
    // both end in null.
    EXPECT_EQ(ColorsOption::createWithColorsType(kColorsLipstick), nullptr);
    EXPECT_EQ(ColorsOption::createWithColorsType(static_cast<ColorsType>(9)), nullptr);
    EXPECT_TRUE(log.contains("no panel"));
}

TEST_F(ColorsOptionTest, OpeningSlidesInScrollsToTheStartAndLocksTouchesUntilItIsDone) {
    build();
    clearSounds();
    panel->showOption(0.5f);
    // The flag and the sound come at once, before the slide has begun to move.
    EXPECT_TRUE(panel->isCurVisible());
    EXPECT_TRUE(played("Common:common_003"));
    // Already shown: nothing to do, the slide goes on.
    panel->setCurVisible(true);
    TableView* table = panel->getTableView();

    // About 0.77 s in, the slide has arrived but the list is still on its way, so touches stay
    // off.
    runFor(0.5 + 0.25 + 1.0 / 60);
    EXPECT_EQ(panel->getBackground()->getPosition(), panel->getShownPosition());
    EXPECT_FALSE(panel->isTouchEnabled());

    // 0.95 s: the list is still scrolling and takes no touches.
    runFor(0.2);
    finger.down(cellCentre(0));
    EXPECT_EQ(host->log, std::vector<std::string>{"host touch"});
    EXPECT_EQ(brush->dragState, kDragStateIdle);
    finger.up();

    // Past 1.0 s the scroll has reached the start, and panel and list are switched on together.
    runFor(0.1);
    EXPECT_EQ(table->getContentOffset(), table->minContainerOffset());
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_TRUE(table->isTouchEnabled());
    finger.down(cellCentre(0));
    EXPECT_EQ(brush->dragState, kDragStateArmed);
    // The count is still 1 from the earlier touch, so this one did not travel on to the host.
    EXPECT_EQ(host->log.size(), 1u);  // the panel has it
    finger.up();
    EXPECT_EQ(brush->dragState, kDragStateIdle);

    // Elsewhere a touch is the step's.
    finger.down(Vec2(300, 300));
    finger.up();
    EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(ColorsOptionTest, SlidingOutDuringTheOpeningStillSwitchesTouchesOn) {
    build();
    panel->showOption(0.5f);
    runFor(0.2);
    // This falls within the opening's delay. Hiding changes where the panel ends up but must not
    // cancel the rest of the opening, or touches would stay off when the panel is next shown.
    panel->setCurVisible(false);
    EXPECT_FALSE(panel->isCurVisible());
    runFor(1.0);
    EXPECT_EQ(panel->getBackground()->getPosition(), panel->getHiddenPosition());
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_TRUE(panel->getTableView()->isTouchEnabled());
    // The list has scrolled to its start as well, though nobody could see it.
    EXPECT_EQ(panel->getTableView()->getContentOffset(), panel->getTableView()->minContainerOffset());

    clearSounds();
    // From here on showing is a plain slide of a quarter second. The opening sound belongs to
    // showOption().
    panel->setCurVisible(true);
    EXPECT_FALSE(played("Common:common_003"));
    runFor(0.25 + 1.0 / 60);
    EXPECT_EQ(panel->getBackground()->getPosition(), panel->getShownPosition());
    finger.down(cellCentre(1));
    EXPECT_EQ(brush->dragState, kDragStateArmed);
    finger.up();
    EXPECT_EQ(brush->getTipSprite()->getCurrentDesignatingColor(), Color3B(0, 255, 0));
}

TEST_F(ColorsOptionTest, ATapColoursTheBrushRestartsItsSparkleAndReportsNothing) {
    open();
    // The cell is fetched first so that its children can be watched through the whole press.
    TableViewCell* cell = panel->getTableView()->cellAtIndex(2);
    ASSERT_NE(cell, nullptr);
    clearSounds();
    finger.down(cellCentre(2));
    EXPECT_EQ(brush->dragState, kDragStateArmed);
    // An armed cell is dimmed; lifting the finger restores it.
    for (Node* child : cell->getChildren()) EXPECT_EQ(child->getOpacity(), 125);
    // Shorter than the drag threshold: still a tap.
    finger.moveBy(Vec2(-3, 2));
    finger.up();
    for (Node* child : cell->getChildren()) EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(brush->getTipSprite()->getCurrentDesignatingColor(), Color3B(0, 0, 255));
    EXPECT_EQ(brush->getPaint()->getCurrentDesignatingColor(), Color3B(0, 0, 255));
    EXPECT_TRUE(brush->getParticles()->isActive());
    EXPECT_TRUE(played("Common:common_007"));
    // Tap and drag have different sounds, and this is the one for a drag.
    EXPECT_FALSE(played("Common:common_010"));
    EXPECT_EQ(brush->getPosition(), kRest);
    EXPECT_EQ(brush->dragState, kDragStateIdle);
    // The host hears neither the touch, which the panel claimed, nor a report, since a tap paints
    // nothing.
    EXPECT_TRUE(host->log.empty());
}

TEST_F(ColorsOptionTest, OnlyADecisiveLeftwardFirstMoveStartsADrag) {
    // At 160 dpi on an unscaled screen 7 points are exactly the threshold.
    struct Case {
        Vec2 move;
        int state;
    } cases[] = {
        {{-7, 0}, kDragStateArmed},    {{-7.1f, 0}, kDragStateDragging}, {{-8, 8}, kDragStateIdle},
        {{8, 0}, kDragStateIdle},      {{0, -8}, kDragStateIdle},        {{-8, 7.9f}, kDragStateDragging},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(point(c.move));
        open();
        TableViewCell* cell = panel->getTableView()->cellAtIndex(1);
        clearSounds();
        finger.down(cellCentre(1));
        finger.moveBy(c.move);
        EXPECT_EQ(brush->dragState, c.state);
        for (Node* child : cell->getChildren()) EXPECT_EQ(child->getOpacity(), c.state == kDragStateArmed ? 125 : 255);
        if (c.state == kDragStateDragging) {
            // The brush jumps from its rest point to the finger as the drag starts, and takes the
            // colour of the pressed cell.
            EXPECT_EQ(brush->getPosition(), finger.at);
            EXPECT_EQ(brush->getTipSprite()->getCurrentDesignatingColor(), Color3B(0, 255, 0));
            EXPECT_TRUE(played("Common:common_010"));
            // The list is switched off during the drag so that it does not scroll along with the
            // finger.
            EXPECT_FALSE(panel->getTableView()->isTouchEnabled());
            EXPECT_TRUE(host->log.empty());  // no path at the start
        } else {
            EXPECT_EQ(brush->getPosition(), kRest);
            EXPECT_FALSE(played("Common:common_010"));
        }
        if (c.state == kDragStateIdle) {
            // Disarmed for the rest of the touch, however it goes on.
            finger.moveBy(Vec2(-60, 0));
            EXPECT_EQ(brush->dragState, kDragStateIdle);
            EXPECT_EQ(brush->getPosition(), kRest);
        }
        finger.up();
        EXPECT_EQ(brush->dragState, kDragStateIdle);
        // The panel claimed the touch when it began, so even a disarmed gesture does not become a
        // host touch.
        EXPECT_EQ(host->count("host touch"), 0);
    }
}

TEST_F(ColorsOptionTest, ADragReportsThePaintPointsPathAndEndsWithTheLastMoveThenDraged) {
    open();
    // Twenty points to the left is past the threshold, so the first move starts the drag. The
    // first reported path then begins here and not at the cell.
    const Vec2 start = cellCentre(1) + Vec2(-20, 0);
    finger.down(cellCentre(1));
    finger.move(start);
    ASSERT_EQ(brush->dragState, kDragStateDragging);
    panel->setCurVisible(false);  // the hosts slide the panel out while painting
    const Vec2 a(400, 500), b(380, 520);
    finger.move(a);
    finger.move(a);  // no delta: ignored
    // Lifting at a new place counts as one more move, so the last stretch is painted before the
    // drag is reported as over.
    finger.up(b);
    // From a at (400, 500) to b at (380, 520), the paint point goes from (372.6, 609) to (352.6,
    // 629). Each path begins where the previous one ended, so the strokes join.
    const std::vector<std::string> expect = {
        "draging " + point(paintAt(start)) + " -> " + point(paintAt(a)),
        "draging " + point(paintAt(a)) + " -> " + point(paintAt(b)),
        "draged",
    };
    EXPECT_EQ(host->log, expect);
    EXPECT_NEAR(brush->getValidPs().x, paintAt(b).x, 1e-3);
    EXPECT_EQ(brush->getPosition(), b);  // the step brings it back, not the panel
    EXPECT_EQ(brush->dragState, kDragStateIdle);
    // The drag had switched the list off; its end must switch it on again, even with the panel
    // hidden.
    EXPECT_TRUE(panel->getTableView()->isTouchEnabled());
    runFor(0.3);
    EXPECT_EQ(panel->getBackground()->getPosition(), panel->getHiddenPosition());

    // The list takes the next touch again, and without a listener a drag
    // still moves the brush.
    panel->delegate = nullptr;
    // The panel has to be back in view before cellCentre() gives a point that can be pressed.
    panel->setCurVisible(true);
    runFor(0.3);
    finger.down(cellCentre(3));
    finger.moveBy(Vec2(-30, 0));
    finger.move(Vec2(200, 200));
    finger.up();
    EXPECT_EQ(brush->getPosition(), Vec2(200, 200));
    EXPECT_EQ(brush->getTipSprite()->getCurrentDesignatingColor(), Color3B(10, 20, 30));
    // Still the three lines of the first drag, since the delegate was taken away.
    EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(ColorsOptionTest, AHostThatRemovesThePanelInsideAReportHearsNothingMore) {
    open();
    // Taken now, because the panel is gone by the time the later touches need this point.
    const Vec2 cell0 = cellCentre(0);
    testsupport::LogCapture log;
    int reports = 0;
    // The first report passes and the second removes the panel from inside its own call. The panel
    // must stay valid until that call returns, and must then notice that it should not send
    // "draged".
    host->onDraging = [&] {
        if (++reports < 2) return;
        // The sub-step is over: panel and brush go, nothing else holds them.
        panel->removeFromParent();
        brush->removeFromParent();
        panel = nullptr;
        brush = nullptr;
    };
    finger.down(cell0);
    // Starts the drag without a report; the next move sends the first one.
    finger.moveBy(Vec2(-30, 0));
    finger.move(Vec2(300, 600));
    finger.up(Vec2(280, 610));  // the second report removes the panel
    // Presses where the list used to be. Nothing may still be listening there, and no third report
    // may come.
    finger.down(cell0);
    finger.moveBy(Vec2(-30, 0));
    finger.up();
    runFor(0.1);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(host->count("draged"), 0);
    // The brush's destructor has run, so neither panel nor touch handling kept a reference to it.
    EXPECT_TRUE(log.contains("ColorsDragSprite release"));
    EXPECT_EQ(host->getChildrenCount(), 0u);
}

TEST_F(ColorsOptionTest, ASecondFingerGoesToTheStepAndNeverTakesTheBrush) {
    paint::Finger first, second;
    // A different id makes this a separate touch that can be down together with the first.
    second.id = 2;
    const Vec2 farFromTheList(150, 300);

    // The pressing finger drags, whatever the other one does meanwhile.
    open();
    first.down(cellCentre(1));
    ASSERT_EQ(brush->dragState, kDragStateArmed);
    second.down(farFromTheList);
    EXPECT_EQ(host->count("host touch"), 1);
    first.moveBy(Vec2(-30, 0));
    EXPECT_EQ(brush->dragState, kDragStateDragging);
    EXPECT_EQ(brush->getPosition(), first.at);
    // Far enough to the left to start a drag, had it been the finger that pressed the cell. The
    // host counts this move and the brush stays where it is.
    second.moveBy(Vec2(-30, 0));
    second.up();
    EXPECT_EQ(brush->getPosition(), first.at);
    EXPECT_EQ(brush->dragState, kDragStateDragging);
    EXPECT_EQ(host->count("draging"), 0);
    // The finger has not moved since the drag began, yet lifting it still sends one path before
    // the end.
    first.up();
    EXPECT_EQ(host->count("draging"), 1);
    EXPECT_EQ(host->count("draged"), 1);
    EXPECT_EQ(host->moves, 1);
    EXPECT_EQ(host->ends, 1);

    // The other finger moving left is the step's, and a small shift of the
    // pressing one paints no streak from one finger to the other.
    open();
    first.down(cellCentre(2));
    second.down(farFromTheList);
    // The brush is armed, but by the other finger, so this leftward move must neither start the
    // drag nor disarm it.
    second.moveBy(Vec2(-30, 0));
    EXPECT_EQ(brush->dragState, kDragStateArmed);
    EXPECT_EQ(brush->getPosition(), kRest);
    // Three points are under the threshold. Measured from the second finger's position the
    // distance would be large, so staying armed shows that the fingers are tracked apart.
    first.moveBy(Vec2(-3, 0));
    EXPECT_EQ(brush->dragState, kDragStateArmed);
    EXPECT_EQ(brush->getPosition(), kRest);
    second.up();
    first.up();
    EXPECT_EQ(host->count("draging"), 0);
    EXPECT_EQ(host->moves, 1);
    EXPECT_EQ(brush->dragState, kDragStateIdle);
    EXPECT_EQ(brush->getTipSprite()->getCurrentDesignatingColor(), Color3B(0, 0, 255));  // a tap on cell 2
}

TEST_F(ColorsOptionTest, SlidesAlongTheVisibleEdgeAndMeasuresTheDragOnTheScreenOfAnyFrame) {
    // At 160 dpi the threshold is 7 screen pixels: 7 / scale design points.
    struct Case {
        Size frame;
        float visibleLeft;  // the no-border crop on each side
        float below, above;  // moves on either side of the threshold
    } cases[] = {
        {{1112, 1728}, (768 - 1112 / 1.5f) / 2, 4.5f, 4.8f},  // scale 1.5, cropped left and right
        {{1536, 1728}, 0, 3.4f, 3.6f},                        // scale 2, cropped top and bottom (origin y 144)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(point(Vec2(c.frame.width, c.frame.height)));
        // Set before open(), because the panel takes its shown and hidden places from the visible
        // edge of this frame.
        Director::getInstance().getView().setFrameSize(c.frame);
        const float visibleRight = 768 - c.visibleLeft;
        const float midY = 576;  // the visible centre is the design centre
        open();
        // In the first case the visible edge is near 754.7, so the panel rests at about 672.7 and
        // hides at 836.7. Measured from the design width it would stand partly in the crop.
        EXPECT_NEAR(panel->getHiddenPosition().x, visibleRight + 82, 1e-3);
        EXPECT_NEAR(panel->getShownPosition().x, visibleRight - 82, 1e-3);
        EXPECT_NEAR(panel->getHiddenPosition().y, midY, 1e-3);
        EXPECT_NEAR(panel->getBackground()->getPosition().x, visibleRight - 82, 1e-3);
        EXPECT_NEAR(panel->getBackground()->getPosition().y, midY, 1e-3);

        finger.down(cellCentre(1));
        finger.moveBy(Vec2(-c.below, 0));
        EXPECT_EQ(brush->dragState, kDragStateArmed);
        // Ends the first press as a tap, so the second attempt is measured from a fresh touch and
        // not added to this move.
        finger.up();
        finger.down(cellCentre(1));
        finger.moveBy(Vec2(-c.above, 0));
        EXPECT_EQ(brush->dragState, kDragStateDragging);
        finger.up();

        // Sliding out must use the same cropped edge as sliding in.
        panel->setCurVisible(false);
        runFor(0.3);
        EXPECT_NEAR(panel->getBackground()->getPosition().x, visibleRight + 82, 1e-3);
        EXPECT_NEAR(panel->getBackground()->getPosition().y, midY, 1e-3);
    }
}
