#pragma once

#include <vector>

#include "engine/scroll/ScrollView.h"
#include "engine/scroll/ScrollViewDelegate.h"
#include "engine/scroll/TableViewCell.h"

namespace eng {

class TableView;

// Supplies the rows. tableCellAtIndex usually takes a cell from
// TableView::dequeueCell and fills it again, else makes a new one.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, int idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView*) { return Size(); }
    virtual TableViewCell* tableCellAtIndex(TableView* table, int idx) = 0;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
};

// Hears of presses on cells as well as of scrolling. For one touch on a
// cell: highlight when it begins; unhighlight when it starts to scroll the
// list or ends; touched right after the unhighlight when it ends inside the
// view without having scrolled.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

// A vertical list of cells over a scroll view. Only the cells in sight are
// in the container; the others wait for reuse. The container is at least
// as tall as the view.
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container) override;
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }
    // Cell 0 at the top (TopDown) or at the bottom.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for every row. The first load shows the
    // list's start; later ones keep the offset, held inside the new bounds.
    void reloadData();
    // Rebuilds one row when it is in sight.
    void updateCellAtIndex(int idx);
    // The cell in sight showing a row, or null.
    TableViewCell* cellAtIndex(int idx) const;
    // A cell put aside for reuse (autoreleased), or null.
    TableViewCell* dequeueCell();

    int getNumberOfCells() const { return cellCount_; }
    const std::vector<TableViewCell*>& getCellsInUse() const { return cellsUsed_; }
    std::size_t getFreeCellCount() const { return cellsFree_.size(); }
    // The lower-left corner of a row in the container.
    Vec2 offsetFromIndex(int idx) const;
    // The row under a point in the container, or -1.
    int indexFromOffset(const Vec2& containerPoint) const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

protected:
    void onScrolled() override;
    void cancelTracking() override;

private:
    void computePositions();
    void layoutCells();
    void recycle(TableViewCell* cell);
    void placeCell(int idx);
    void dropTouchedCell();
    float distanceFromStart(float containerY) const;

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    int cellCount_ = 0;
    std::vector<float> starts_;  // row edges measured from the list's start; count + 1 entries
    std::vector<TableViewCell*> cellsUsed_;  // sorted by index, retained
    std::vector<TableViewCell*> cellsFree_;  // retained
    TableViewCell* touchedCell_ = nullptr;  // retained
    bool loaded_ = false;
    bool laying_ = false;
};

}  // namespace eng
