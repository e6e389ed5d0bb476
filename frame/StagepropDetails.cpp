/*
 * Runs the drawer's list and the gesture that pulls an item out of it. A pressed cell makes
 * tableCellHighlight create and retain dragSprite_; touchBegan takes a touch only when that
 * picture exists, so the list has to handle a press before the drawer does. touchMoved then
 * decides between pulling and scrolling, startDrag hands the picture to the parent, and touchEnded
 * reports the drop. touchId_ and dragSprite_ carry the state between these steps, and endGesture
 * clears both.
 */
#include "frame/StagepropDetails.h"

#include <cmath>
#include <cstdio>

#include "audio/NQAudio.h"
#include "engine/base/Log.h"
#include "engine/scroll/DragDistance.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "engine/touch/Touch.h"
#include "frame/ItemCounts.h"
#include "frame/StagepropDetailsDelegate.h"
#include "frame/StagepropDragSprite.h"
#include "frame/StagepropKinds.h"

namespace {
const char* const kEnableKey = "stageprop.enableAfterOpening";

void setChildrenOpacity(eng::Node* node, std::uint8_t opacity) {
    if (!node) return;
    for (eng::Node* child : node->getChildren()) child->setOpacity(opacity);
}
}  // namespace

StagepropDetails* StagepropDetails::createWithShowRect(const eng::Rect& showRect) {
    auto* details = new StagepropDetails();
    if (!details->initWithShowRect(showRect)) {
        delete details;
        return nullptr;
    }
    details->autorelease();
    return details;
}

StagepropDetails::~StagepropDetails() {
    // The list may outlive the drawer for the rest of a touch dispatch.
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
    eng::safeRelease(dragSprite_);
}

bool StagepropDetails::initWithShowRect(const eng::Rect& showRect) {
    if (!eng::Layer::init()) return false;
    // With -1 no listed kind counts as already shown, so the first refresh goes through.
    kind_ = -1;
    stage_ = -1;
    delegate_ = nullptr;
    cellSize_ = eng::Size(showRect.size.width, kCellHeight);
    tableView_ = eng::TableView::create(this, showRect.size);
    if (!tableView_) return false;
    tableView_->setDelegate(this);
    tableView_->setDirection(eng::ScrollDirection::Vertical);
    tableView_->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    tableView_->setPosition(showRect.origin);
    addChild(tableView_, 1);
    dragSprite_ = nullptr;
    pressedCell_ = nullptr;
    setTouchPriority(kDrawerTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(false);
    return true;
}

std::string StagepropDetails::getStagepropId(StagepropType kind) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "stageprop_nestUseId_%d", static_cast<int>(kind));
    return buf;
}

void StagepropDetails::refreshWithStagepropType(StagepropType kind, int stage) {
    if (kind == kind_) return;
    kind_ = kind;
    stage_ = stage;
    // The kind and its count have to be in place before reloadData, because the data source
    // methods answer from them.
    itemCount_ = ItemCounts::forContentId(getStagepropId(kind));
    // A drag that ends by leaving the dispatcher makes endGesture turn the list's touches on
    // again, so the list is switched off after the drawer, not before.
    setTouchEnabled(false);
    tableView_->reloadData();
    tableView_->setTouchEnabled(false);
    tableView_->setContentOffset(tableView_->maxContainerOffset(), false);
    tableViewInitAnimal();
}

void StagepropDetails::tableViewInitAnimal() {
    tableView_->setContentOffsetInDuration(tableView_->minContainerOffset(), kOpeningScrollTime);
    // A kind chosen 0.3 s into an opening scroll starts a new one; the old timer would otherwise
    // fire 0.2 s later and allow touches in the middle of it.
    unscheduleAllSelectors();
    scheduleOnce([this](float) { enableTableViewAfterInitAnimal(); }, kEnableKey, kOpeningScrollTime);
}

void StagepropDetails::enableTableViewAfterInitAnimal() {
    setTouchEnabled(true);
    tableView_->setTouchEnabled(true);
}

void StagepropDetails::dragMove(const eng::Vec2& point) {
    if (dragSprite_) dragSprite_->setPosition(point);
}

eng::Size StagepropDetails::cellSizeForTable(eng::TableView*) { return cellSize_; }

int StagepropDetails::numberOfCellsInTableView(eng::TableView*) { return itemCount_; }

eng::TableViewCell* StagepropDetails::tableCellAtIndex(eng::TableView* table, int idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (cell) cell->removeAllChildren();
    else cell = eng::TableViewCell::create();
    const eng::Vec2 centre(cellSize_.width / 2.f, cellSize_.height / 2.f);
    if (eng::Sprite* frame = eng::Sprite::create("spo_cellFrame.png")) {
        frame->setPosition(centre);
        cell->addChild(frame, 0, kCellFrameTag);
    }
    // A missing icon leaves the bare frame; the item can still be chosen.
    if (eng::Sprite* icon = eng::Sprite::create(StagepropKinds::iconPicture(kind_, idx))) {
        icon->setPosition(centre);
        cell->addChild(icon, 1, kIconTag);
    }
    return cell;
}

void StagepropDetails::tableCellHighlight(eng::TableView*, eng::TableViewCell* cell) {
    eng::TextureCache::getInstance().removeUnusedTextures();
    if (!dragSprite_) {
        // The picture is autoreleased and has no parent yet, so the retain keeps it alive until
        // the gesture is over. When it cannot be created, touchBegan refuses the touch and the
        // item cannot be pulled out.
        dragSprite_ = StagepropDragSprite::createDragSprite(static_cast<StagepropType>(kind_), cell->getIdx());
        eng::safeRetain(dragSprite_);
        pressedCell_ = cell;
    }
    setChildrenOpacity(cell, kPressedOpacity);
}

void StagepropDetails::tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell) {
    setChildrenOpacity(cell, 255);
    // A press whose touch another layer took never reaches the drawer; its
    // picture must not wait for the next press.
    if (touchId_ < 0 && dragSprite_ && !isDragging()) endGesture();
}

void StagepropDetails::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    eng::RefGuard keep(this);
    if (delegate_) delegate_->callBackForSptdClicked(static_cast<StagepropType>(kind_), cell->getIdx());
}

bool StagepropDetails::isDragging() const {
    // Without the getParent() test, a drawer and a picture that both have no parent would compare
    // equal and count as dragging.
    return dragSprite_ && getParent() && dragSprite_->getParent() == getParent();
}

bool StagepropDetails::touchBegan(eng::Touch* touch) {
    // One finger at a time: a second one must not steal the picture.
    if (touchId_ >= 0 || !dragSprite_) return false;
    touchId_ = touch->getId();
    touchBeganPoint_ = touch->getLocation();
    return true;
}

void StagepropDetails::touchMoved(eng::Touch* touch) {
    if (touch->getId() != touchId_) return;
    if (touch->getDelta() == eng::Vec2()) return;
    if (!dragSprite_) return;
    const eng::Vec2 location = touch->getLocation();
    if (isDragging()) {
        dragMove(location);
        return;
    }
    const eng::Vec2 d = location - touchBeganPoint_;
    if (!eng::isBeyondDragThreshold(d)) return;
    // A pull has to go left and more sideways than up or down: (-30, 20) gives 0.67 and drags,
    // (-20, 30) gives 1.5 and scrolls, and an exact diagonal scrolls too. Testing d.x first also
    // keeps zero out of the division.
    if (d.x < 0.f && std::fabs(d.y) / std::fabs(d.x) < 1.f) {
        startDrag(location);
    } else {
        // The first decisive move went the wrong way: this touch scrolls.
        eng::safeRelease(dragSprite_);
        // touchId_ stays set, so a second finger is still refused until this one lifts.
        pressedCell_ = nullptr;
    }
}

void StagepropDetails::startDrag(const eng::Vec2& location) {
    eng::Node* panel = getParent();
    if (!panel) return;
    setChildrenOpacity(pressedCell_, 255);
    // The list must not scroll under the drag; endGesture turns its touches on again.
    tableView_->setTouchEnabled(false);
    dragSprite_->setPosition(location);
    panel->addChild(dragSprite_, kDragZOrder);
    const StagepropType kind = dragSprite_->kind;
    const int index = dragSprite_->index;
    // The listener may take the panel, and this drawer with it, off the screen.
    eng::RefGuard keepPanel(panel);
    eng::RefGuard keepSelf(this);
    if (delegate_) delegate_->callBackForSptdDragStart(kind, index);
    NQAudio::sound.play("Common:common_010");
}

void StagepropDetails::touchEnded(eng::Touch* touch) {
    if (touch->getId() != touchId_) return;
    eng::RefGuard keepSelf(this);
    if (isDragging()) {
        eng::Node* panel = getParent();
        eng::RefGuard keepPanel(panel);
        StagepropDragSprite* picture = dragSprite_;
        eng::RefGuard keepPicture(picture);
        // The picture moves to the point of release first, since the reported rectangle is its
        // bounding box. It is guarded because the listener may cause the gesture to end, which
        // gives up the drawer's own hold on it.
        dragMove(touch->getLocation());
        if (delegate_) delegate_->callBackForSptdDraged(picture->kind, picture->index, picture->boundingBox());
    }
    endGesture();
}

// A cancelled drag counts as a drop, report included.
void StagepropDetails::touchCancelled(eng::Touch* touch) { touchEnded(touch); }

void StagepropDetails::unregisterFromTouchDispatcher() {
    eng::Layer::unregisterFromTouchDispatcher();
    endGesture();
}

void StagepropDetails::endGesture() {
    touchId_ = -1;
    pressedCell_ = nullptr;
    StagepropDragSprite* picture = dragSprite_;
    if (!picture) return;
    // This is read before dragSprite_ is cleared, as isDragging depends on it. The field is
    // emptied before the picture leaves its parent, so a nested or second call finds nothing to
    // release; the final release answers the retain in tableCellHighlight.
    const bool shown = isDragging();
    dragSprite_ = nullptr;
    if (shown) {
        picture->removeFromParent();
        tableView_->setTouchEnabled(true);
    }
    picture->release();
}
