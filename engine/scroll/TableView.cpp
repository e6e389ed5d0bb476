/*
 * Works out which rows lie under the view's window and keeps cells for those in the container,
 * moving cells between cellsUsed_ and cellsFree_ as the list scrolls. reloadData asks the data
 * source for row sizes, turns them into running edges in starts_ and sets the offset. Moves of the
 * container then reach layoutCells through onScrolled, which recycles rows that left and places
 * rows that came in. Each of the two lists owns one reference per cell, and touchedCell_ owns a
 * further one. Delegate and data source calls may change the table, so state is settled or looked
 * up again around them.
 */
#include "engine/scroll/TableView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/touch/Touch.h"

namespace eng {

// Stores the data source without asking it anything: the table has no rows until reloadData is
// called.
TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    auto* t = new TableView();
    if (t->initWithViewSize(viewSize, container)) {
        t->setDataSource(dataSource);
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    setDirection(ScrollDirection::Vertical);
    return true;
}

TableView::~TableView() {
    safeRelease(touchedCell_);
    for (TableViewCell* c : cellsUsed_) c->release();
    for (TableViewCell* c : cellsFree_) c->release();
}

// Both pointers are set together because the base class reports scrolling through its own.
void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    if (loaded_) {
        loaded_ = false;  // the start is at the other end now
        reloadData();
    }
}

// Fills starts_ with running sums: heights 40, 60 and 50 give the edges 0, 40, 100 and 150. Row i
// spans starts_[i] to starts_[i + 1], and with no rows the single entry 0 remains, so
// starts_.back() can be read after any load.
void TableView::computePositions() {
    int n = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    if (n < 0) {
        engineLog("TableView: data source reports %d cells; using none", n);
        n = 0;
    }
    cellCount_ = n;
    starts_.assign(static_cast<std::size_t>(n) + 1, 0.f);
    for (int i = 0; i < n; ++i) {
        float h = dataSource_->tableCellSizeForIndex(this, i).height;
        // Written as a negated test so that NaN becomes 0 as well as negative heights. The edges
        // must never decrease, or the binary searches over them fail.
        if (!(h >= 0.f)) h = 0.f;
        starts_[static_cast<std::size_t>(i) + 1] = starts_[static_cast<std::size_t>(i)] + h;
    }
    const float total = starts_.back();
    setContainerSize(Size(getViewSize().width, std::max(getViewSize().height, total)));
}

// Converts a container y to the measure used by starts_, so that the searches need not know the
// fill order. In a container 150 high, y = 110 is 40 from the start for TopDown and 110 for
// BottomUp.
float TableView::distanceFromStart(float containerY) const {
    return fillOrder_ == VerticalFillOrder::TopDown ? getContainerSize().height - containerY : containerY;
}

Vec2 TableView::offsetFromIndex(int idx) const {
    if (idx < 0 || idx >= cellCount_) return Vec2();
    const auto i = static_cast<std::size_t>(idx);
    // The lower edge of a TopDown row is its far edge. With edges 0, 40, 100, 150 and a container
    // of 150, row 0 sits at 150 - 40 = 110. If the rows fill less than the container, the gap
    // stays below them.
    if (fillOrder_ == VerticalFillOrder::TopDown) return Vec2(0.f, getContainerSize().height - starts_[i + 1]);
    return Vec2(0.f, starts_[i]);
}

int TableView::indexFromOffset(const Vec2& containerPoint) const {
    if (cellCount_ == 0) return -1;
    const float d = distanceFromStart(containerPoint.y);
    if (d < 0.f || d >= starts_.back()) return -1;
    // Finds the first edge beyond d; the row starts one entry earlier. With edges 0, 40, 100, 150,
    // d = 40 finds 100 at entry 2 and gives row 1, so a shared edge belongs to the later row and
    // rows of no height are passed over.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), d);
    return std::clamp(static_cast<int>(it - starts_.begin()) - 1, 0, cellCount_ - 1);
}

// A binary search, which holds only while cellsUsed_ is sorted by index. An index of -1 finds
// nothing, as used cells carry row numbers from 0 up.
TableViewCell* TableView::cellAtIndex(int idx) const {
    auto it = std::lower_bound(cellsUsed_.begin(), cellsUsed_.end(), idx,
                               [](const TableViewCell* c, int i) { return c->getIdx() < i; });
    return it != cellsUsed_.end() && (*it)->getIdx() == idx ? *it : nullptr;
}

TableViewCell* TableView::dequeueCell() {
    if (cellsFree_.empty()) return nullptr;
    TableViewCell* c = cellsFree_.back();
    cellsFree_.pop_back();
    // Hands the list's reference to the autorelease pool; the cell lives on only if someone
    // retains it, as placeCell does.
    c->autorelease();
    return c;
}

void TableView::dropTouchedCell() {
    if (!touchedCell_) return;
    TableViewCell* cell = touchedCell_;
    // Cleared before the delegate call, so that a nested call finds nothing to drop and the
    // unhighlight is sent once. The local pointer keeps the reference until the release below.
    touchedCell_ = nullptr;
    RefGuard self(this);
    if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
    cell->release();
}

void TableView::recycle(TableViewCell* cell) {
    auto it = std::find(cellsUsed_.begin(), cellsUsed_.end(), cell);
    if (it == cellsUsed_.end()) return;
    if (cell == touchedCell_) dropTouchedCell();
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    // The delegate calls above may have changed cellsUsed_, which would leave the first iterator
    // invalid or the cell already gone.
    it = std::find(cellsUsed_.begin(), cellsUsed_.end(), cell);
    if (it == cellsUsed_.end()) return;
    cellsUsed_.erase(it);
    cell->removeFromParentAndCleanup(true);
    cell->reset();
    cellsFree_.push_back(cell);  // the reference held as a used cell moves here
}

void TableView::placeCell(int idx) {
    TableViewCell* cell = dataSource_ ? dataSource_->tableCellAtIndex(this, idx) : nullptr;
    if (!cell) {
        engineLog("TableView: no cell for row %d", idx);
        return;
    }
    // Taken before either list gives up its own reference, so the cell cannot be destroyed in
    // between. This one becomes the reference held by cellsUsed_.
    cell->retain();
    // A data source that skips dequeueCell may hand back a cell from either list.
    auto freeIt = std::find(cellsFree_.begin(), cellsFree_.end(), cell);
    if (freeIt != cellsFree_.end()) {
        cellsFree_.erase(freeIt);
        cell->release();
    }
    auto usedIt = std::find(cellsUsed_.begin(), cellsUsed_.end(), cell);
    if (usedIt != cellsUsed_.end()) {
        engineLog("TableView: the cell of row %d is reused for row %d while in sight", cell->getIdx(), idx);
        // Removed before setIdx: changing the index of a cell still in the list would break the
        // sort order that the lookups rely on.
        cellsUsed_.erase(usedIt);
        cell->release();
    }
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2(0.f, 0.f));
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    auto pos = std::lower_bound(cellsUsed_.begin(), cellsUsed_.end(), idx,
                                [](const TableViewCell* c, int i) { return c->getIdx() < i; });
    cellsUsed_.insert(pos, cell);
}

void TableView::layoutCells() {
    // Placing and recycling call out to the data source and delegate. If they move the container,
    // onScrolled leads back here, and the flag turns that nested pass away.
    if (laying_ || !getContainer()) return;
    laying_ = true;
    RefGuard self(this);

    int first = 0;
    // With last below first, an empty table or a window beyond the rows recycles every used cell
    // and places none.
    int last = -1;
    if (cellCount_ > 0) {
        // Offset and view size are in the view's units, starts_ in the container's. At zoom 2, an
        // offset of -100 and a view 100 high show container y from 50 to 100.
        const float zoom = getZoomScale() > 0.f ? getZoomScale() : 1.f;
        const float low = -getContentOffset().y / zoom;
        const float high = low + getViewSize().height / zoom;
        float nearD = distanceFromStart(high);
        float farD = distanceFromStart(low);
        if (nearD > farD) std::swap(nearD, farD);
        const float total = starts_.back();
        if (farD > 0.f && nearD < total) {
            // Edges 0, 40, 100, 150 seen from 0 to 100 give first = 1 - 1 = 0 and last = 2 - 1 =
            // 1. The lower_bound for the far end leaves out row 2, which only touches the window's
            // edge.
            first = static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), std::max(nearD, 0.f)) -
                                     starts_.begin()) - 1;
            last = static_cast<int>(std::lower_bound(starts_.begin(), starts_.end(), std::min(farD, total)) -
                                    starts_.begin()) - 1;
            first = std::clamp(first, 0, cellCount_ - 1);
            last = std::clamp(last, 0, cellCount_ - 1);
        }
    }

    // Iterates over a copy because recycle erases from cellsUsed_.
    std::vector<TableViewCell*> used = cellsUsed_;
    for (TableViewCell* c : used)
        if (c->getIdx() < first || c->getIdx() > last) recycle(c);
    for (int i = first; i <= last; ++i)
        if (!cellAtIndex(i)) placeCell(i);
    laying_ = false;
}

void TableView::onScrolled() { layoutCells(); }

void TableView::reloadData() {
    RefGuard self(this);
    dropTouchedCell();
    std::vector<TableViewCell*> used = cellsUsed_;
    // All cells go back first, since their indices and positions belong to the old data.
    for (TableViewCell* c : used) recycle(c);
    computePositions();
    if (!loaded_) {
        loaded_ = true;
        const Vec2 start = fillOrder_ == VerticalFillOrder::TopDown ? Vec2(0.f, minContainerOffset().y) : Vec2();
        applyOffset(start);
    } else {
        // Clamped after computePositions has set the new container size, so a list that became
        // shorter is not left scrolled past its end.
        applyOffset(clampOffset(getContentOffset()));
    }
}

// Uses the edges from the last load and does not ask for the row's size again; a changed height
// needs reloadData.
void TableView::updateCellAtIndex(int idx) {
    if (idx < 0 || idx >= cellCount_) {
        engineLog("TableView::updateCellAtIndex: row %d out of 0..%d", idx, cellCount_ - 1);
        return;
    }
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell) return;  // out of sight: built when it comes into view
    RefGuard self(this);
    // The recycled cell lands at the back of cellsFree_, so the data source's next dequeueCell is
    // handed this same cell unless a callback used the list in between.
    recycle(cell);
    placeCell(idx);
}

bool TableView::touchBegan(Touch* touch) {
    if (!ScrollView::touchBegan(touch)) return false;
    const int idx = indexFromOffset(getContainer()->convertToNodeSpace(touch->getLocation()));
    TableViewCell* cell = cellAtIndex(idx);
    if (cell) {
        // Retained separately from cellsUsed_, so the pressed cell outlives its removal from the
        // list.
        assignRetained(touchedCell_, cell);
        RefGuard self(this);
        if (tableDelegate_) tableDelegate_->tableCellHighlight(this, cell);
    }
    return true;
}

void TableView::touchMoved(Touch* touch) {
    if (!isTrackingTouch(touch)) return;
    RefGuard self(this);
    ScrollView::touchMoved(touch);
    if (touchedCell_ && isTouchMoved()) dropTouchedCell();
}

void TableView::touchEnded(Touch* touch) {
    if (!isTrackingTouch(touch)) return;
    RefGuard self(this);
    if (touchedCell_) {
        TableViewCell* cell = touchedCell_;
        // Detached before the callbacks, so that a reload or recycle started from one of them does
        // not unhighlight the cell a second time.
        touchedCell_ = nullptr;
        RefGuard keep(cell);
        cell->release();  // the reference held as touchedCell_; keep holds it now
        // Decided before the delegate runs and before the base class ends the touch, as either may
        // change the state it reads.
        const bool tap = !isTouchMoved() && isPointInView(touch->getLocation());
        if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
        // The delegate is tested again because the unhighlight call may have replaced or cleared
        // it.
        if (tap && tableDelegate_) tableDelegate_->tableCellTouched(this, cell);
    }
    ScrollView::touchEnded(touch);
}

void TableView::touchCancelled(Touch* touch) {
    if (!isTrackingTouch(touch)) return;
    RefGuard self(this);
    dropTouchedCell();
    ScrollView::touchCancelled(touch);
}

void TableView::cancelTracking() {
    dropTouchedCell();
    ScrollView::cancelTracking();
}

}  // namespace eng
