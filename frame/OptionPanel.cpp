/*
 * Runs the sliding list panel and the gesture that pulls the tool out of it. A highlight from the
 * list arms the tool, a touch beginning on that cell claims the finger, and the first move past
 * the threshold either starts a drag or disarms the tool; the end of the touch makes it idle
 * again. The tool's dragState, pressedCell and touchId_ carry this between the list's callbacks
 * and the panel's own touch handlers. Subclasses supply the cells and pass on the choice and the
 * path through the virtual hooks.
 */
#include "frame/OptionPanel.h"

#include <cmath>

#include "audio/NQAudio.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scroll/DragDistance.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "engine/touch/Touch.h"
#include "frame/DragSprite.h"
#include "frame/ItemCounts.h"

namespace {

const eng::Size kListSize(120.f, 608.f);
const eng::Vec2 kListCorner(22.f, 46.f);
constexpr int kListZ = 1;
constexpr int kFrameZ = 6;
constexpr std::uint8_t kPressedOpacity = 125;

void setChildrenOpacity(eng::Node* cell, std::uint8_t opacity) {
    for (eng::Node* child : cell->getChildren()) child->setOpacity(opacity);
}

}  // namespace

OptionPanel::~OptionPanel() {
    // The list may outlive the panel for the rest of a touch it is handling.
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
    // Gives back the reference that setTool took.
    eng::safeRelease(dragTool);
}

eng::Vec2 OptionPanel::getShownPosition() const {
    const eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 origin = d.getVisibleOrigin();
    const eng::Size size = d.getVisibleSize();
    const float w = background ? background->getContentSize().width : 0.f;
    // Half a width inside the right edge here, half a width outside it when hidden. With the
    // visible area from x 0 to 960 and a background 164 wide, that is 878 shown and 1042 hidden.
    return {origin.x + size.width - w / 2.f, origin.y + size.height / 2.f};
}

eng::Vec2 OptionPanel::getHiddenPosition() const {
    const eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 origin = d.getVisibleOrigin();
    const eng::Size size = d.getVisibleSize();
    const float w = background ? background->getContentSize().width : 0.f;
    return {origin.x + size.width + w / 2.f, origin.y + size.height / 2.f};
}

void OptionPanel::buildBackground() {
    setTouchPriority(kTouchPriority);
    background = eng::Sprite::create("spo_bg.png");
    if (!background) {
        // Without its picture the panel still carries its list.
        eng::engineLog("OptionPanel: no \"spo_bg.png\"; the list shows without a background");
        background = eng::Sprite::create();
        // The list plus its margin on both sides: 22 * 2 + 120 = 164 wide and 46 * 2 + 608 = 700
        // high. The slide positions need a real width; with zero, shown and hidden would be the
        // same point.
        background->setContentSize(eng::Size(kListCorner.x * 2 + kListSize.width, kListCorner.y * 2 + kListSize.height));
    }
    background->setPosition(getHiddenPosition());
    addChild(background, 0);
}

void OptionPanel::setTool(DragSprite* tool) { eng::assignRetained(dragTool, tool); }

void OptionPanel::buildList(const eng::Size& size) {
    // Stored before the list exists, because the list asks this panel for its cell size.
    cellSize = size;
    tableView = eng::TableView::create(this, kListSize);
    tableView->setDelegate(this);
    tableView->setDirection(eng::ScrollDirection::Vertical);
    tableView->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    tableView->setPosition(kListCorner);
    background->addChild(tableView, kListZ);

    if (eng::Sprite* frame = eng::Sprite::create("spo_bg_frame.png")) {
        const eng::Size bg = background->getContentSize();
        frame->setPosition(bg.width / 2.f - 5.f, bg.height / 2.f);
        background->addChild(frame, kFrameZ);
    }
}

void OptionPanel::readItemCount(const std::string& contentId) { itemCount = ItemCounts::forContentId(contentId); }

void OptionPanel::finishCreation() {
    setTouchEnabled(false);
    // The rows can only be loaded now that itemCount has been read; until then the list is told it
    // has none.
    tableView->reloadData();
    tableView->setTouchEnabled(false);
    // Starting at the far end gives the opening scroll its distance to travel.
    tableView->setContentOffset(tableView->maxContainerOffset(), false);
}

eng::TableViewCell* OptionPanel::tableCellAtIndex(eng::TableView* table, int idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A reused cell still carries the picture of its former row, which would show beneath the
        // new one.
        cell->removeAllChildren();
    } else {
        cell = eng::TableViewCell::create();
    }
    fillCell(cell, idx);
    return cell;
}

void OptionPanel::showOption(float delay) {
    // Set before the slide begins, so setCurVisible(true) during the delay does nothing, while
    // setCurVisible(false) cancels the waiting slide. With a delay of 1 s the panel is in place at
    // 1.25 s and takes touches at 1.5 s.
    curVisible = true;
    background->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                                eng::MoveTo::create(kSlideDuration, getShownPosition())));
    // On the panel, not in the slide: sliding out and in must not cancel it.
    scheduleOnce([this](float) { tableViewInitAnimal(); }, "OptionPanel.opening", delay);
    NQAudio::sound.play("Common:common_003");
}

void OptionPanel::tableViewInitAnimal() {
    tableView->setContentOffsetInDuration(tableView->minContainerOffset(), kOpeningScrollDuration);
    scheduleOnce([this](float) { enableTableViewAfterInitAnimal(); }, "OptionPanel.touches", kOpeningScrollDuration);
}

void OptionPanel::enableTableViewAfterInitAnimal() {
    setTouchEnabled(true);
    tableView->setTouchEnabled(true);
}

void OptionPanel::setCurVisible(bool visible) {
    if (visible == curVisible) return;
    // A slide still under way, or still waiting for its delay, would pull against the new one. The
    // new move starts from wherever the background is and takes the full 0.25 s even from halfway.
    background->stopAllActions();
    background->runAction(eng::MoveTo::create(kSlideDuration, visible ? getShownPosition() : getHiddenPosition()));
    curVisible = visible;
}

void OptionPanel::tableCellHighlight(eng::TableView*, eng::TableViewCell* cell) {
    eng::TextureCache::getInstance().removeUnusedTextures();
    if (!dragTool) return;
    // The list handles a touch before the panel does, so the tool is already armed when touchBegan
    // asks about the same finger.
    dragTool->dragState = kDragStateArmed;
    pressedCell = cell;
    setChildrenOpacity(cell, kPressedOpacity);
}

void OptionPanel::tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell) { setChildrenOpacity(cell, 255); }

void OptionPanel::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    // The list calls us while it holds only itself; a host may drop the
    // panel inside the listener call.
    eng::RefGuard keep(this);
    if (cell->getIdx() >= 0) tapItem(cell->getIdx());
}

bool OptionPanel::isOnPressedCell(const eng::Vec2& location) const {
    if (!pressedCell) return false;
    const eng::Vec2 p = pressedCell->convertToNodeSpace(location);
    // The far edges are left out, so a point on the border of two neighbouring cells belongs to
    // one of them. In a cell 120 wide, x 119 is a hit and x 120 is not.
    return p.x >= 0.f && p.y >= 0.f && p.x < cellSize.width && p.y < cellSize.height;
}

bool OptionPanel::touchBegan(eng::Touch* touch) {
    // One finger at a time: a second one must neither steal the tool nor be
    // kept from the step.
    if (touchId_ >= 0 || !dragTool || dragTool->dragState != kDragStateArmed || !isToolFree()) return false;
    if (!isOnPressedCell(touch->getLocation())) return false;
    touchId_ = touch->getId();
    touchBeganPoint = touch->getLocation();
    return true;
}

void OptionPanel::touchMoved(eng::Touch* touch) {
    if (touch->getId() != touchId_) return;
    if (!dragTool || touch->getDelta() == eng::Vec2()) return;
    if (dragTool->dragState == kDragStateArmed) {
        const eng::Vec2 d = touch->getLocation() - touchBeganPoint;
        // Too short to judge: the tool stays armed, and the next move is again measured from where
        // the touch began.
        if (!eng::isBeyondDragThreshold(d)) return;
        // Leftwards and more sideways than up or down.
        if (d.x < 0.f && std::fabs(d.y) / std::fabs(d.x) < 1.f) {
            startDrag(touch->getLocation());
        } else {
            dragTool->dragState = kDragStateIdle;
            pressedCell = nullptr;
        }
    } else if (dragTool->dragState == kDragStateDragging) {
        dragMove(touch->getLocation());
    }
}

void OptionPanel::startDrag(const eng::Vec2& location) {
    eng::RefGuard keep(this);
    if (pressedCell) {
        setChildrenOpacity(pressedCell, 255);
        // A cell scrolled out of sight has lost its row.
        if (pressedCell->getIdx() >= 0) chooseItemForDrag(pressedCell->getIdx());
    }
    // Otherwise the list would go on handling the finger that now carries the tool.
    tableView->setTouchEnabled(false);
    dragTool->stopAllActions();
    // This jump to the finger is not reported, so the first stroke starts here and not at the
    // tool's resting place.
    dragTool->setPosition(location);
    dragTool->dragState = kDragStateDragging;
    NQAudio::sound.play("Common:common_010");
}

void OptionPanel::dragMove(const eng::Vec2& location) {
    if (!dragTool) return;
    eng::RefGuard keep(this);
    // Read on both sides of the move, since the path reported is that of the paint point and not
    // of the finger.
    const eng::Vec2 from = dragTool->getValidPs();
    dragTool->setPosition(location);
    const eng::Vec2 to = dragTool->getValidPs();
    reportDraging(from, to);
}

void OptionPanel::touchEnded(eng::Touch* touch) { endTouch(touch); }

void OptionPanel::touchCancelled(eng::Touch* touch) { endTouch(touch); }

void OptionPanel::unregisterFromTouchDispatcher() {
    eng::Layer::unregisterFromTouchDispatcher();
    // Left set, it would make touchBegan refuse every later finger.
    touchId_ = -1;
}

void OptionPanel::endTouch(eng::Touch* touch) {
    if (touch->getId() != touchId_) return;
    // Cleared before the reports, so isFollowingTouch() is already false when the host hears of
    // the end.
    touchId_ = -1;
    if (!dragTool) return;
    eng::RefGuard keep(this);
    if (dragTool->dragState == kDragStateDragging) {
        // Carries the path to the point of lifting before the end is reported.
        dragMove(touch->getLocation());
        // A host that took the panel out of the scene inside the last report
        // may be gone itself; it hears nothing more of this touch.
        if (isRunning()) reportDraged();
        tableView->setTouchEnabled(true);
    }
    // Also reached after a plain tap, which armed the tool but never dragged it.
    dragTool->dragState = kDragStateIdle;
    pressedCell = nullptr;
}
