#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scroll/TableView.h"
#include "frame/StageTypes.h"

class StagepropDetailsDelegate;
class StagepropDragSprite;

// The item drawer of the stage-prop panel: a list of the icons of one kind.
// A tap on an icon reports the item; a press arms a picture of the item,
// which a move to the left pulls out into the drawer's parent (the panel)
// and which follows the finger until it is let go.
//
// Touch locations are used as positions in the parent's space, so the
// parent must rest at the origin of a layer that sits at the origin.
class StagepropDetails : public eng::Layer, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr float kCellHeight = 110.f;
    static constexpr int kDrawerTouchPriority = 1;
    static constexpr int kDragZOrder = 88;
    static constexpr int kCellFrameTag = 66;
    static constexpr int kIconTag = 1;
    static constexpr std::uint8_t kPressedOpacity = 125;
    static constexpr float kOpeningScrollTime = 0.5f;

    // Autoreleased, or null when the drawer cannot be set up.
    static StagepropDetails* createWithShowRect(const eng::Rect& showRect);
    ~StagepropDetails() override;
    virtual bool initWithShowRect(const eng::Rect& showRect);

    void setDelegate(StagepropDetailsDelegate* delegate) { delegate_ = delegate; }
    StagepropDetailsDelegate* getDelegate() const { return delegate_; }

    // Shows another kind: the list is rebuilt, shows its end and scrolls to
    // its first cell; touches stay off meanwhile. The kind already shown
    // changes nothing.
    void refreshWithStagepropType(StagepropType kind, int stage);
    void tableViewInitAnimal();
    void enableTableViewAfterInitAnimal();
    void dragMove(const eng::Vec2& point);

    // The content id of a kind's item count.
    static std::string getStagepropId(StagepropType kind);

    int getKind() const { return kind_; }
    int getStage() const { return stage_; }
    int getItemCount() const { return itemCount_; }
    const eng::Size& getCellSize() const { return cellSize_; }
    eng::TableView* getTableView() const { return tableView_; }
    StagepropDragSprite* getDragSprite() const { return dragSprite_; }
    eng::TableViewCell* getPressedCell() const { return pressedCell_; }
    const eng::Vec2& getTouchBeganPoint() const { return touchBeganPoint_; }
    // A touch of the drawer is under way with a picture armed or dragged.
    bool isDragUnderWay() const { return touchId_ >= 0 && dragSprite_; }

    // Data source
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    int numberOfCellsInTableView(eng::TableView* table) override;

    // Table delegate
    void tableCellHighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellUnhighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    // The drag gesture
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    // Leaving the dispatcher ends the gesture without a report.
    void unregisterFromTouchDispatcher() override;

protected:
    StagepropDetails() = default;

private:
    bool isDragging() const;
    void startDrag(const eng::Vec2& location);
    // Releases the picture and forgets the touch and the pressed cell.
    void endGesture();

    StagepropDetailsDelegate* delegate_ = nullptr;
    int kind_ = -1;
    eng::Size cellSize_;
    eng::TableView* tableView_ = nullptr;
    int stage_ = -1;
    int itemCount_ = 0;
    StagepropDragSprite* dragSprite_ = nullptr;   // retained from the press to the end of the touch
    eng::TableViewCell* pressedCell_ = nullptr;  // not retained
    eng::Vec2 touchBeganPoint_;
    int touchId_ = -1;  // the one touch the drawer follows, or -1
};
