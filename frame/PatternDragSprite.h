#pragma once

#include "frame/DragSprite.h"

// The pattern panel's pen; its paint point is a plain brush at the pen
// picture's lower-left corner (only its alpha matters to the painters).
class PatternDragSprite : public DragSprite {
public:
    // Null for a set out of range or when the pen or brush picture is missing.
    static PatternDragSprite* createDragSprite(PatternType type);
    ~PatternDragSprite() override;

    virtual bool initDragSprite(PatternType type);
    bool updateDragTexture();
    // False when the brush picture is missing.
    bool addBrush();

    eng::Sprite* getPaint() const { return paintPoint; }
    PatternType getPatternType() const { return patternType; }

private:
    PatternType patternType = kPatternToenail;
};
