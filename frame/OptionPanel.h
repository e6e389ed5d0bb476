#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scroll/TableView.h"

namespace eng {
class Sprite;
class Touch;
}  // namespace eng

class DragSprite;

// What the colour and pattern panels share: a background that slides in
// from the right edge of the visible area carrying a vertical list, and the
// gesture that takes the panel's drag tool out of a pressed cell with a
// leftward move. The panel's layer stays at the origin, so its positions are
// world positions; the tool lives in the host's layer, which sits at the
// world origin too.
//
// A touch reaches the list first (priority 0, not swallowed), then the panel
// (priority 1, swallowed when claimed), then the host (priority 2). The
// panel claims a touch only when it begins on the cell whose press armed the
// tool, and follows that one finger to its end; any other goes to the host.
class OptionPanel : public eng::Layer, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr int kTouchPriority = 1;
    static constexpr float kSlideDuration = 0.25f;
    static constexpr float kOpeningScrollDuration = 0.5f;

    // Slides in after delay seconds; the list scrolls to its first cell and
    // touches come on 0.5 s after that.
    void showOption(float delay);
    void setCurVisible(bool visible);
    bool isCurVisible() const { return curVisible; }
    // Moves the tool to location and reports the paint point's path.
    void dragMove(const eng::Vec2& location);
    // From a press on the armed cell to that finger's end.
    bool isFollowingTouch() const { return touchId_ >= 0; }
    void tableViewInitAnimal();
    void enableTableViewAfterInitAnimal();

    eng::Sprite* getBackground() const { return background; }
    eng::TableView* getTableView() const { return tableView; }
    int getItemCount() const { return itemCount; }
    eng::Vec2 getShownPosition() const;
    eng::Vec2 getHiddenPosition() const;

    eng::Size cellSizeForTable(eng::TableView*) override { return cellSize; }
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    int numberOfCellsInTableView(eng::TableView*) override { return itemCount; }

    void tableCellHighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellUnhighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    // The followed finger's end never comes once the panel has left.
    void unregisterFromTouchDispatcher() override;

protected:
    ~OptionPanel() override;

    // The steps of creation, in this order: the background out of sight to
    // the right, the tool (retained), the list with its frame, the item
    // count, and the list shown at its end with every touch off.
    void buildBackground();
    void setTool(DragSprite* tool);
    void buildList(const eng::Size& cellSize);
    void readItemCount(const std::string& contentId);
    void finishCreation();

    virtual void fillCell(eng::TableViewCell* cell, int idx) = 0;
    virtual void tapItem(int idx) = 0;
    virtual void chooseItemForDrag(int idx) = 0;
    virtual void reportDraging(const eng::Vec2& from, const eng::Vec2& to) = 0;
    virtual void reportDraged() = 0;
    // Asked as a touch begins: false while the host works the tool with a
    // finger of its own, so that two fingers never move it at once.
    virtual bool isToolFree() const { return true; }

    DragSprite* dragTool = nullptr;
    eng::Sprite* background = nullptr;
    bool curVisible = false;
    eng::Size cellSize;
    eng::TableView* tableView = nullptr;
    int itemCount = 0;
    eng::TableViewCell* pressedCell = nullptr;
    eng::Vec2 touchBeganPoint;

private:
    bool isOnPressedCell(const eng::Vec2& location) const;
    void startDrag(const eng::Vec2& location);
    void endTouch(eng::Touch* touch);

    int touchId_ = -1;  // the finger the panel follows, or -1
};
