#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "frame/OptionPanel.h"
#include "frame/PaintTypes.h"

namespace eng {
class Array;
class Dictionary;
}  // namespace eng

class ColorsDragSprite;

// The colour panel's listener: the path of the brush's paint point in world
// positions while the player drags, and the end of the drag.
class ColorsOptionDelegate {
public:
    virtual void callBackForColorDraging(eng::Vec2 from, eng::Vec2 to) {
        (void)from;
        (void)to;
    }
    virtual void callBackForColorDraged() {}
    // False while the listener moves the brush with a finger of its own.
    virtual bool isColorBrushFree() const { return true; }

protected:
    ~ColorsOptionDelegate() = default;
};

// The side panel of colour swatches for one colour kind, with its brush.
// A tap on a swatch colours the brush; a leftward drag from a swatch takes
// the brush out and reports its path.
class ColorsOption : public OptionPanel {
public:
    static constexpr const char* kColorsFile = "ColorsValues.plist";

    // Null when the layer cannot be made or the brush has no pictures.
    static ColorsOption* createWithColorsType(ColorsType type);
    bool initWithColorsType(ColorsType type);
    ~ColorsOption() override;

    ColorsDragSprite* getColorBrushTool() const;
    // "colors_nestUseId_<type>": the content id of the number of colours.
    std::string getColorsId() const;
    // White, with a log line, when the list, the entry or one of its three
    // parts is missing; parts are held to 0..255.
    eng::Color3B getColor3B(int index) const;
    ColorsType getColorsType() const { return colorsType; }
    // The baked swatch of each colour, in list order.
    eng::Array* getColorIcons() const { return colorIcons; }

    // Set by the creator right after the factory returns; not owned.
    ColorsOptionDelegate* delegate = nullptr;

protected:
    void fillCell(eng::TableViewCell* cell, int idx) override;
    void tapItem(int idx) override;
    void chooseItemForDrag(int idx) override;
    void reportDraging(const eng::Vec2& from, const eng::Vec2& to) override;
    void reportDraged() override;
    bool isToolFree() const override { return !delegate || delegate->isColorBrushFree(); }

private:
    void readColorValues();
    void bakeColorIcons();

    ColorsType colorsType = kColorsLipstick;
    eng::Dictionary* colorValues = nullptr;
    eng::Array* colorIcons = nullptr;
};
