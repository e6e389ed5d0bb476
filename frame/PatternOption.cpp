/*
 * Fills the shared panel with the icons of one pattern set and passes its events to the delegate.
 * A tap and the start of a drag report the chosen file the same way, after which a drag also sends
 * its path and its end. With no delegate the panel still works but reports nothing.
 */
#include "frame/PatternOption.h"

#include "audio/NQAudio.h"
#include "engine/base/Log.h"
#include "engine/scroll/TableViewCell.h"
#include "engine/sprites/Sprite.h"
#include "frame/PatternDragSprite.h"

namespace {
const eng::Size kCellSize(120.f, 110.f);
constexpr int kIconTag = 66;
}  // namespace

PatternOption* PatternOption::createWithPatternType(PatternType type) {
    auto* panel = new PatternOption();
    if (!panel->initWithPatternType(type)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool PatternOption::initWithPatternType(PatternType type) {
    if (!eng::Layer::init()) return false;
    patternType = type;
    delegate = nullptr;
    pressedCell = nullptr;
    curVisible = false;
    buildBackground();
    PatternDragSprite* pen = PatternDragSprite::createDragSprite(type);
    if (!pen) {
        eng::engineLog("PatternOption: no pen for pattern set %d; no panel", static_cast<int>(type));
        // The factory deletes the half-built panel; the list has not been made yet.
        return false;
    }
    setTool(pen);
    buildList(kCellSize);
    readItemCount(getPatternId());
    finishCreation();
    return true;
}

// The cast holds because initWithPatternType gives setTool nothing but a PatternDragSprite.
PatternDragSprite* PatternOption::getPatternBrushTool() const { return static_cast<PatternDragSprite*>(dragTool); }

std::string PatternOption::getPatternId() const { return "pattern_nestUseId_" + std::to_string(patternType); }

std::string PatternOption::getPatternFileByIdx(int index) const {
    return "pattern_" + std::to_string(patternType) + "_" + std::to_string(index) + ".png";
}

void PatternOption::fillCell(eng::TableViewCell* cell, int idx) {
    // Row 3 of set 1 shows "pattern_icon_1_3.png", while choosing it reports "pattern_1_3.png".
    const std::string name = "pattern_icon_" + std::to_string(patternType) + "_" + std::to_string(idx) + ".png";
    eng::Sprite* icon = eng::Sprite::create(name);
    // The row stays empty but can still be chosen, as the choice rests on the index alone.
    if (!icon) return;
    icon->setPosition(cellSize.width / 2.f, cellSize.height / 2.f);
    cell->addChild(icon, 1, kIconTag);
}

void PatternOption::reportChanged(int idx) {
    if (!delegate) return;
    const std::string file = getPatternFileByIdx(idx);
    // The pointer is into a local string and dies when this method returns, so a listener that
    // keeps the name must copy it.
    delegate->callBackForPatternChanged(file.c_str());
}

void PatternOption::tapItem(int idx) {
    reportChanged(idx);
    NQAudio::sound.play("Common:common_007");
    getPatternBrushTool()->playEffect();
}

// No sound here: startDrag plays its own once the tool is at the finger.
void PatternOption::chooseItemForDrag(int idx) { reportChanged(idx); }

void PatternOption::reportDraging(const eng::Vec2& from, const eng::Vec2& to) {
    if (delegate) delegate->callBackForPatternDraging(from, to);
}

void PatternOption::reportDraged() {
    if (delegate) delegate->callBackForPatternDraged();
}
