/*
 * Fills the shared option panel with colours read from a property list. Initialisation loads the
 * colour table, makes the brush, builds the list, reads the item count and bakes one swatch per
 * colour; the panel's hooks then look colours up by row index through getColor3B. The colour table
 * and the icons are retained here until the destructor, while the brush is handed to the panel
 * through setTool.
 */
#include "frame/ColorsOption.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "audio/NQAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "engine/scroll/TableViewCell.h"
#include "engine/sprites/Sprite.h"
#include "frame/ColorSprite.h"
#include "frame/ColorsDragSprite.h"

namespace {

const eng::Size kCellSize(120.f, 100.f);
constexpr eng::Color3B kFallbackColor = eng::Color3B::white();
constexpr int kFrameTag = 66;
constexpr int kIconTag = 1;

// Text without leading digits reads as 0 and anything after the digits is ignored, so "12abc"
// gives 12. Clamping before the cast keeps "300" at 255 instead of wrapping to 44.
std::uint8_t channel(const std::string& part) {
    const long v = std::strtol(part.c_str(), nullptr, 10);
    return static_cast<std::uint8_t>(std::clamp(v, 0L, 255L));
}

}  // namespace

ColorsOption* ColorsOption::createWithColorsType(ColorsType type) {
    auto* panel = new ColorsOption();
    if (!panel->initWithColorsType(type)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

ColorsOption::~ColorsOption() {
    eng::safeRelease(colorValues);
    eng::safeRelease(colorIcons);
}

bool ColorsOption::initWithColorsType(ColorsType type) {
    if (!eng::Layer::init()) return false;
    colorsType = type;
    delegate = nullptr;
    pressedCell = nullptr;
    curVisible = false;
    buildBackground();
    // Has to come before the brush and the swatches, since both take their colours from this
    // table.
    readColorValues();
    ColorsDragSprite* brush = ColorsDragSprite::createDragSprite(type);
    if (!brush) {
        eng::engineLog("ColorsOption: no brush for colour kind %d; no panel", static_cast<int>(type));
        return false;
    }
    setTool(brush);
    brush->updateColor(getColor3B(0));
    buildList(kCellSize);
    readItemCount(getColorsId());
    // The baking loop runs up to itemCount, so the count is read first.
    if (!colorIcons) bakeColorIcons();
    finishCreation();
    return true;
}

// The cast is unchecked: it holds because initWithColorsType passes a ColorsDragSprite to setTool.
ColorsDragSprite* ColorsOption::getColorBrushTool() const { return static_cast<ColorsDragSprite*>(dragTool); }

std::string ColorsOption::getColorsId() const { return "colors_nestUseId_" + std::to_string(colorsType); }

void ColorsOption::readColorValues() {
    const std::string key = "colVal-" + std::to_string(colorsType);
    eng::Dictionary* all = eng::PropertyList::readDictionary(kColorsFile);
    eng::Dictionary* list = all ? all->dictionary(key) : nullptr;
    if (!list) eng::engineLog("ColorsOption: \"%s\" has no list \"%s\"", kColorsFile, key.c_str());
    // A missing list is stored as null, and getColor3B then answers white for each index.
    eng::assignRetained(colorValues, list);
}

eng::Color3B ColorsOption::getColor3B(int index) const {
    const std::string key = std::to_string(index);
    eng::Value* entry = colorValues ? colorValues->value(key) : nullptr;
    if (!entry) {
        eng::engineLog("ColorsOption: no colour %d of kind %d; showing white", index, static_cast<int>(colorsType));
        return kFallbackColor;
    }
    const std::string text = entry->stringValue();
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits at most three fields: "255|128|0" gives 255, 128 and 0, and a fourth field would be
    // ignored. "255|128" stops after two parts and falls back to white, whereas empty fields count
    // as parts, so "||" is black.
    while (parts.size() < 3) {
        const std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (parts.size() < 3) {
        eng::engineLog("ColorsOption: colour %d of kind %d is \"%s\", not red|green|blue; showing white", index,
                       static_cast<int>(colorsType), text.c_str());
        return kFallbackColor;
    }
    return eng::Color3B(channel(parts[0]), channel(parts[1]), channel(parts[2]));
}

void ColorsOption::bakeColorIcons() {
    eng::Array* icons = eng::Array::create();
    ColorSprite* swatch = ColorSprite::create("spo_color_icon.png");
    if (!swatch) eng::engineLog("ColorsOption: no \"spo_color_icon.png\"; the swatches show only their frames");
    for (int i = 0; i < itemCount; ++i) {
        eng::Sprite* icon = nullptr;
        if (swatch) {
            // One swatch is tinted again for each colour. That works because getCurrentColorSprite
            // renders into a new target every time, leaving earlier icons untouched.
            swatch->showDesignatingColor(getColor3B(i));
            icon = swatch->getCurrentColorSprite();
        }
        // Every cell has its entry, so icon i stays the icon of colour i.
        icons->add(icon ? icon : eng::Sprite::create());
    }
    eng::assignRetained(colorIcons, icons);
}

void ColorsOption::fillCell(eng::TableViewCell* cell, int idx) {
    const eng::Vec2 centre(cellSize.width / 2.f, cellSize.height / 2.f);
    if (eng::Sprite* frame = eng::Sprite::create("spo_color_frame.png")) {
        frame->setPosition(centre);
        cell->addChild(frame, 0, kFrameTag);
    }
    auto* icon = colorIcons ? dynamic_cast<eng::Sprite*>(colorIcons->at(static_cast<std::size_t>(idx))) : nullptr;
    if (!icon) return;
    // Icons move from cell to cell as the list reuses its cells.
    if (icon->getParent()) icon->removeFromParentAndCleanup(false);
    icon->setPosition(centre);
    // Depth -1 puts the icon behind the frame, which is added at 0.
    cell->addChild(icon, -1, kIconTag);
}

void ColorsOption::tapItem(int idx) {
    ColorsDragSprite* brush = getColorBrushTool();
    brush->updateColor(getColor3B(idx));
    brush->playEffect();
    NQAudio::sound.play("Common:common_007");
}

// A drag only recolours the brush; the sparkle and the sound belong to a tap.
void ColorsOption::chooseItemForDrag(int idx) { getColorBrushTool()->updateColor(getColor3B(idx)); }

void ColorsOption::reportDraging(const eng::Vec2& from, const eng::Vec2& to) {
    if (delegate) delegate->callBackForColorDraging(from, to);
}

void ColorsOption::reportDraged() {
    if (delegate) delegate->callBackForColorDraged();
}
