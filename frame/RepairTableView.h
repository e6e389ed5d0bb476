#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scroll/TableView.h"
#include "frame/RepairBuyAlertDelegate.h"
#include "frame/RepairShopData.h"

namespace eng {
class Sprite;
}

class RepairTableViewDelegate;

// The decoration shop: a panel at the right edge of the hub listing the
// decoration variants with their prices. A free or bought entry is applied
// at once; a priced one opens the buy alert. Built directly (allocate,
// init, autorelease) by the hub, it slides in as it is made.
class RepairTableView : public eng::Layer,
                        public eng::TableViewDataSource,
                        public eng::TableViewDelegate,
                        public RepairBuyAlertDelegate {
public:
    static constexpr float kSlideTime = 0.3f;
    static constexpr float kOpeningScrollTime = 0.5f;
    static constexpr float kCellSide = 120.f;
    static constexpr float kListHeight = 608.f;
    static constexpr int kAlertZOrder = 8;

    ~RepairTableView() override;
    bool init() override;

    // In when hidden, out when shown; nothing while a slide runs.
    void swtichVisible();
    // Out when shown, also during a slide in; nothing when hidden.
    void forceHidden();
    // The point (world space) lies on the panel.
    bool isContainsPoint(const eng::Vec2& point) const;

    void tableViewInitAnimal();
    void enableTableViewAfterInitAnimal(float dt = 0.f);
    void enableSwtichAfterAction();

    int getResRepairIdx(int cell) const;
    int getChildType(int cell) const;
    // The price still to pay: 0 for a free or bought entry.
    int getHeartPrice(int cell) const;

    void callBought(int cell) override;

    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellHighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellUnhighlight(eng::TableView* table, eng::TableViewCell* cell) override;

    bool isPanelHidden() const { return isHidden; }
    bool isSwitchReady() const { return isSwitchEnabled; }
    eng::Sprite* getBgSprite() const { return bgSprite; }
    eng::TableView* getTableView() const { return tableView; }
    const std::vector<RepairShopEntry>& getEntries() const { return tableData; }

    RepairTableViewDelegate* delegate = nullptr;

private:
    const RepairShopEntry* entry(int cell) const;
    int cellOfNumber(int number) const;
    void slideTo(float x);

    std::vector<RepairShopEntry> tableData;
    eng::Sprite* bgSprite = nullptr;
    eng::TableView* tableView = nullptr;
    bool isHidden = true;
    bool isSwitchEnabled = true;
};
