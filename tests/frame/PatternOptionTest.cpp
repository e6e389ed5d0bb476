/*
 * Drives the pattern list and its pen with a simulated finger and compares what the host hears, in
 * order. open() builds the scene, panel and pen and waits until the panel has slid in; after that
 * a tap or a drag on a cell goes through the touch dispatcher to the panel, which reports to the
 * host. The last two tests let the host remove panel and pen from within such a report, when the
 * panel's own code is still running.
 */
#include <gtest/gtest.h>

#include "PaintPanelSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scroll/TableView.h"
#include "frame/PatternDragSprite.h"
#include "frame/PatternOption.h"
#include "support/LogCapture.h"

using namespace eng;
using paint::point;

namespace {

// Writes panel reports and its own touches into one log, so a comparison of the whole log also
// shows that no touch fell through to the host.
class PatternHost : public paint::HostLayer, public PatternOptionDelegate {
public:
    void callBackForPatternChanged(const char* file) override {
        log.push_back(std::string("changed ") + file);
        // Runs after the line is logged, so the report is kept even if the hook removes the panel.
        if (onChanged) onChanged();
    }
    void callBackForPatternDraging(Vec2 from, Vec2 to) override {
        log.push_back("draging " + point(from) + " -> " + point(to));
    }
    void callBackForPatternDraged() override { log.push_back("draged"); }
    std::function<void()> onChanged;
};

const Vec2 kRest(120, 80);
// The pen's paint point is its picture's lower-left corner: pen 50 x 150,
// anchor (0.8, 0.8).
const Vec2 kPenPaint(-40, -120);

class PatternOptionTest : public paint::PaintTest {
protected:
    void SetUp() override {
        paint::PaintTest::SetUp();
        // The counts differ, so a list opened for the wrong id would show in its item count.
        writeCounts({{"pattern_nestUseId_1", 3}, {"pattern_nestUseId_2", 9}});
        for (int i = 0; i < 3; ++i) writePicture("pattern_icon_1_" + std::to_string(i) + ".png", 90, 90, white);
    }
    void open(PatternType type = kPatternNail) {
        Scene* scene = Scene::create();
        host = paint::HostLayer::make<PatternHost>();
        scene->addChild(host);
        Director::getInstance().runWithScene(scene);
        runFor(1.0 / 60);
        panel = PatternOption::createWithPatternType(type);
        ASSERT_NE(panel, nullptr);
        panel->delegate = host;
        host->addChild(panel, 2);
        pen = panel->getPatternBrushTool();
        // The pen is the host's child and not the panel's, so taking the panel away does not take
        // the pen with it.
        host->addChild(pen, 88);
        pen->setPosition(kRest);
        panel->showOption(0.5f);
        // Twice the slide time and two frames more, so the cells stand still before their
        // positions are used.
        runFor(1.0 + 2.0 / 60);
        clearSounds();
    }
    Vec2 cellCentre(int i) const {
        // Row 0 is at the top of the 608 high view and rows are 110 apart: the centres lie at y =
        // 553, 443 and 333 in the table.
        return panel->getTableView()->convertToWorldSpace(Vec2(60, 608 - 55 - 110.f * i));
    }
    // The host takes the panel and the pen away when told of a change.
    void removePanelOnChange() {
        // Both pointers are nulled because the objects may be freed once their parent lets go; a
        // test must work out cell positions beforehand.
        host->onChanged = [this] {
            panel->removeFromParent();
            pen->removeFromParent();
            panel = nullptr;
            pen = nullptr;
        };
    }

    PatternHost* host = nullptr;
    PatternOption* panel = nullptr;
    PatternDragSprite* pen = nullptr;
    paint::Finger finger;
};

}  // namespace

TEST_F(PatternOptionTest, NamesItsPatternsAndShowsTheirIconsInCellsOf120By110) {
    open();
    EXPECT_EQ(panel->getPatternId(), "pattern_nestUseId_1");
    EXPECT_EQ(panel->getPatternFileByIdx(2), "pattern_1_2.png");
    EXPECT_EQ(panel->getDeafultPatternFile(), "pattern_1_0.png");
    EXPECT_EQ(panel->getItemCount(), 3);
    TableView* table = panel->getTableView();
    EXPECT_EQ(table->getViewSize(), Size(120, 608));
    EXPECT_EQ(table->getPosition(), Vec2(22, 46));
    EXPECT_EQ(table->getContainerSize(), Size(120, 608));  // shorter than the view
    EXPECT_EQ(panel->getBackground()->getPosition(), panel->getShownPosition());
    for (int i = 0; i < 3; ++i) {
        TableViewCell* cell = table->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        Node* icon = cell->getChildByTag(66);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getZOrder(), 1);
        EXPECT_EQ(icon->getPosition(), Vec2(60, 55));
        EXPECT_EQ(cell->getChildrenCount(), 1u);
        EXPECT_NEAR(table->convertToWorldSpace(cell->getPosition()).y + 55, cellCentre(i).y, 1e-3);
    }
}

TEST_F(PatternOptionTest, ATapReportsThatCellsPatternThenPlaysAndSparkles) {
    open();
    finger.down(cellCentre(2));
    EXPECT_EQ(pen->dragState, kDragStateArmed);
    finger.up();
    EXPECT_EQ(host->log, std::vector<std::string>{"changed pattern_1_2.png"});
    EXPECT_TRUE(played("Common:common_007"));
    EXPECT_TRUE(pen->getParticles()->isActive());
    EXPECT_EQ(pen->getPosition(), kRest);
    EXPECT_EQ(pen->dragState, kDragStateIdle);
}

TEST_F(PatternOptionTest, ADragFromACellReportsItsPatternEvenWhenChosenBeforeThenThePath) {
    open();
    finger.down(cellCentre(1));
    finger.up();
    // This first move turns the press into a drag. It brings the pen to the finger but reports no
    // path, so the first path starts here.
    const Vec2 start = cellCentre(1) + Vec2(-12, 3);
    finger.down(cellCentre(1));
    finger.move(start);
    EXPECT_EQ(pen->dragState, kDragStateDragging);
    EXPECT_TRUE(played("Common:common_010"));
    const Vec2 a(300, 400);
    finger.move(a);
    finger.up(a + Vec2(5, 5));
    const std::vector<std::string> expect = {
        "changed pattern_1_1.png",
        "changed pattern_1_1.png",
        "draging " + point(start + kPenPaint) + " -> " + point(a + kPenPaint),
        "draging " + point(a + kPenPaint) + " -> " + point(a + Vec2(5, 5) + kPenPaint),
        "draged",
    };
    EXPECT_EQ(host->log, expect);
    EXPECT_TRUE(panel->getTableView()->isTouchEnabled());
}

TEST_F(PatternOptionTest, AHostThatRemovesThePanelWhenAPatternIsTappedLosesNothing) {
    open();
    // Taken now, since cellCentre() needs the panel and the hook nulls it.
    const Vec2 cell = cellCentre(0);
    testsupport::LogCapture log;
    // Inside the list's own call: afterwards nothing but the list holds on.
    removePanelOnChange();
    finger.down(cell);
    finger.up();
    runFor(0.1);
    EXPECT_EQ(host->log, std::vector<std::string>{"changed pattern_1_0.png"});
    EXPECT_TRUE(log.contains("PatternDragSprite release"));
    EXPECT_EQ(host->getChildrenCount(), 0u);
    // With the panel gone, the same spot belongs to the host.
    finger.down(cell);
    finger.up();
    EXPECT_EQ(host->log.back(), "host touch");
}

TEST_F(PatternOptionTest, AHostThatRemovesThePanelAtTheDragStartLosesNothing) {
    open();
    const Vec2 cell = cellCentre(1);
    testsupport::LogCapture log;
    removePanelOnChange();
    finger.down(cell);
    finger.moveBy(Vec2(-20, 0));
    // The first move starts the drag and so removes the panel; this move and the release must then
    // add nothing to the log.
    finger.moveBy(Vec2(-20, 0));
    finger.up();
    runFor(0.1);
    EXPECT_EQ(host->log, std::vector<std::string>{"changed pattern_1_1.png"});
    EXPECT_TRUE(log.contains("PatternDragSprite release"));
}
