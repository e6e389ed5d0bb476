/*
 * Runs a list panel that slides in and out at the right edge of the visible area. init builds the
 * picture and the list, parks the layer one panel width to the right and starts the opening slide.
 * After that swtichVisible and forceHidden move the layer through slideTo, whose closing callback
 * allows switching again. The table asks this class for its cells; a touched cell either goes
 * straight to the delegate or opens an alert that has this class as its listener. Cell indices are
 * positions in tableData, which init fills.
 */
#include "frame/RepairTableView.h"

#include <string>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/sprites/Sprite.h"
#include "frame/RepairBuyAlert.h"
#include "frame/RepairPurchases.h"
#include "frame/RepairTableViewDelegate.h"

namespace {

// Holds the list with its margins when the panel's picture is missing.
const eng::Size kPanelStandIn(164, 700);
const eng::Vec2 kListOrigin(22, 46);
const eng::Color3B kHighlight(200, 200, 200);

void tintChildren(eng::TableViewCell* cell, const eng::Color3B& color) {
    if (!cell) return;
    for (eng::Node* child : cell->getChildren()) child->setColor(color);
}

void addIfLoaded(eng::Node* parent, const std::string& picture, const eng::Vec2& at, int z) {
    if (eng::Sprite* s = eng::Sprite::create(picture)) {
        s->setPosition(at);
        parent->addChild(s, z);
    }
}

}  // namespace

RepairTableView::~RepairTableView() { GamePictures::purgeWith(this); }

bool RepairTableView::init() {
    if (!eng::Layer::init()) return false;
    // A listener set before init is lost here, so it has to be assigned afterwards.
    delegate = nullptr;
    tableData = RepairShopData::load();

    eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size v = d.getVisibleSize();
    bgSprite = GamePictures::sprite("spo_bg.png", kPanelStandIn);
    const eng::Size bg = bgSprite->boundingBox().size;
    bgSprite->setPosition(o.x + v.width - bg.width / 2, o.y + v.height / 2);
    addChild(bgSprite, 0);

    tableView = eng::TableView::create(this, eng::Size(kCellSide, kListHeight));
    if (!tableView) return false;
    tableView->setDelegate(this);
    tableView->setDirection(eng::ScrollDirection::Vertical);
    tableView->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    tableView->setPosition(kListOrigin);
    bgSprite->addChild(tableView, 1);

    if (eng::Sprite* frame = eng::Sprite::create("spo_bg_frame.png")) {
        frame->setPosition(bg.width / 2 - 5, bg.height / 2);
        bgSprite->addChild(frame, 8);
    }

    tableView->reloadData();
    tableView->setTouchEnabled(false);

    isHidden = true;
    isSwitchEnabled = true;
    // x = 0 is the shown position and x = panel width the hidden one, because the picture's right
    // edge lies on that of the visible area. The layer has to be parked, with both flags true,
    // before tableViewInitAnimal, or swtichVisible would not slide it in.
    setPosition(bg.width, 0);
    tableView->setContentOffset(tableView->maxContainerOffset());
    tableViewInitAnimal();
    return true;
}

// The list scrolls to its first cell while the panel slides in. Touches return by a timer of the
// same 0.5 s as the scroll, which is 0.2 s after the 0.3 s slide is due to end.
void RepairTableView::tableViewInitAnimal() {
    swtichVisible();
    tableView->setContentOffsetInDuration(tableView->minContainerOffset(), kOpeningScrollTime);
    scheduleOnce(eng::scheduleSelector(&RepairTableView::enableTableViewAfterInitAnimal), kOpeningScrollTime);
}

void RepairTableView::enableTableViewAfterInitAnimal(float) { tableView->setTouchEnabled(true); }

void RepairTableView::enableSwtichAfterAction() { isSwitchEnabled = true; }

// The flag comes back only at the end of the sequence, so a caller clears isSwitchEnabled and
// stops older actions first.
void RepairTableView::slideTo(float x) {
    runAction(eng::Sequence::create(eng::MoveTo::create(kSlideTime, eng::Vec2(x, 0)),
                                    eng::CallFunc::create(this, &RepairTableView::enableSwtichAfterAction)));
}

// isHidden changes as the slide starts, so it tells where the panel is heading, not where it is.
void RepairTableView::swtichVisible() {
    if (!isSwitchEnabled) return;
    isSwitchEnabled = false;
    stopAllActions();
    if (isHidden) {
        NQAudio::sound.play("Common:common_003");
        slideTo(0.f);
        isHidden = false;
    } else {
        NQAudio::sound.play("Common:common_004");
        slideTo(bgSprite->boundingBox().size.width);
        isHidden = true;
    }
}

void RepairTableView::forceHidden() {
    if (isHidden) return;
    isSwitchEnabled = false;
    // Stopping a slide midway also discards its closing callback, so the new slide has to bring
    // its own to set isSwitchEnabled again.
    stopAllActions();
    NQAudio::sound.play("Common:common_004");
    slideTo(bgSprite->boundingBox().size.width);
    isHidden = true;
}

bool RepairTableView::isContainsPoint(const eng::Vec2& point) const {
    if (!bgSprite) return false;
    const eng::Vec2 p = bgSprite->convertToNodeSpace(point);
    const eng::Size s = bgSprite->boundingBox().size;
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

const RepairShopEntry* RepairTableView::entry(int cell) const {
    if (cell < 0 || cell >= static_cast<int>(tableData.size())) return nullptr;
    return &tableData[static_cast<std::size_t>(cell)];
}

int RepairTableView::cellOfNumber(int number) const {
    for (std::size_t i = 0; i < tableData.size(); ++i) {
        if (tableData[i].number == number) return static_cast<int>(i);
    }
    return -1;
}

int RepairTableView::getResRepairIdx(int cell) const {
    const RepairShopEntry* e = entry(cell);
    return e ? e->slot : 0;
}

int RepairTableView::getChildType(int cell) const {
    const RepairShopEntry* e = entry(cell);
    return e ? e->variant : 0;
}

int RepairTableView::getHeartPrice(int cell) const {
    const RepairShopEntry* e = entry(cell);
    if (!e || e->price <= 0 || RepairPurchases::isBought(e->number)) return 0;
    return e->price;
}

// The argument is an entry's number, not a cell index: with entries numbered 7, 9 and 12, a call
// with 9 finds cell 1. The cell is rebuilt through getHeartPrice, so its price tag goes once
// RepairPurchases reports the entry as bought.
void RepairTableView::callBought(int number) {
    const int cell = cellOfNumber(number);
    if (cell < 0) return;
    tableView->updateCellAtIndex(cell);
    if (!delegate) return;
    delegate->refreshValueWhenCallBought();
    delegate->repairTableViewClicked(getResRepairIdx(cell), getChildType(cell));
}

eng::Size RepairTableView::cellSizeForTable(eng::TableView*) { return eng::Size(kCellSide, kCellSide); }

int RepairTableView::numberOfCellsInTableView(eng::TableView*) { return static_cast<int>(tableData.size()); }

eng::TableViewCell* RepairTableView::tableCellAtIndex(eng::TableView* table, int idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (cell) cell->removeAllChildren();
    else cell = eng::TableViewCell::create();
    const RepairShopEntry* e = entry(idx);
    if (!e) return cell;

    const eng::Vec2 centre(kCellSide / 2, kCellSide / 2);
    addIfLoaded(cell, "spo_cellFrame.png", centre, 0);
    addIfLoaded(cell, "rtv_" + std::to_string(e->slot) + "_" + std::to_string(e->variant) + ".png", centre, 1);
    const int price = getHeartPrice(idx);
    if (price > 0) {
        if (eng::Sprite* frame = eng::Sprite::create("rtv_pframe.png")) {
            frame->setPosition(kCellSide / 2, frame->boundingBox().size.height / 2);
            cell->addChild(frame, 2);
            if (eng::BitmapFontLabel* label = eng::BitmapFontLabel::create(std::to_string(price), "numbers.fnt")) {
                // The cell is 120 wide, so the tag is centred at x = 60 and the number at x = 50,
                // 4 below the tag's centre. The label is added to the cell, not to the tag, so
                // that tintChildren, which reaches direct children only, tints it too.
                label->setPosition(frame->getPosition() - eng::Vec2(10, 4));
                label->setScale(0.85f);
                cell->addChild(label, 3);
            }
        }
    }
    return cell;
}

void RepairTableView::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    // A panel on its way out takes no orders.
    if (!cell || isHidden) return;
    GamePictures::purgeUnused();
    const int idx = cell->getIdx();
    const RepairShopEntry* e = entry(idx);
    if (!e) return;
    const int price = getHeartPrice(idx);
    if (price < 1) {
        if (delegate) delegate->repairTableViewClicked(e->slot, e->variant);
        return;
    }
    RepairBuyAlert* alert = RepairBuyAlert::createWithIdx(e->number, price);
    if (!alert) {
        eng::engineLog("RepairTableView: the buy alert could not be built");
        return;
    }
    alert->delegate = this;
    addChild(alert, kAlertZOrder);
}

void RepairTableView::tableCellHighlight(eng::TableView*, eng::TableViewCell* cell) { tintChildren(cell, kHighlight); }

void RepairTableView::tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell) {
    tintChildren(cell, eng::Color3B::white());
}
