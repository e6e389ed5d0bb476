#pragma once

#include "engine/base/Color.h"
#include "frame/ColorSprite.h"
#include "frame/DragSprite.h"

// The colour panel's brush: the pen picture of its colour kind, a tip that
// shows the chosen colour and a paint point tinted the same.
class ColorsDragSprite : public DragSprite {
public:
    // Null for a kind out of range or when the pen, tip or brush picture
    // is missing.
    static ColorsDragSprite* createDragSprite(ColorsType type);
    ~ColorsDragSprite() override;

    virtual bool initDragSprite(ColorsType type);
    bool updateDragTexture();
    // False when the tip or the brush picture is missing.
    bool addBrush();
    void updateColor(const eng::Color3B& color);

    // Steps show it, stamp it and put its position and visibility back:
    // getValidPs reads its position.
    ColorSprite* getPaint() const { return paint; }
    ColorSprite* getTipSprite() const { return tipSprite; }
    ColorsType getColorsType() const { return colorsType; }

private:
    ColorsType colorsType = kColorsLipstick;
    ColorSprite* tipSprite = nullptr;
    ColorSprite* paint = nullptr;
};
