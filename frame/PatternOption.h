#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "frame/OptionPanel.h"
#include "frame/PaintTypes.h"

class PatternDragSprite;

// The pattern panel's listener: the chosen pattern picture, the path of the
// pen's paint point in world positions while the player drags, and the end
// of the drag.
class PatternOptionDelegate {
public:
    virtual void callBackForPatternChanged(const char* file) { (void)file; }
    virtual void callBackForPatternDraging(eng::Vec2 from, eng::Vec2 to) {
        (void)from;
        (void)to;
    }
    virtual void callBackForPatternDraged() {}
    // False while the listener moves the pen with a finger of its own.
    virtual bool isPatternPenFree() const { return true; }

protected:
    ~PatternOptionDelegate() = default;
};

// The side panel of pattern icons for one pattern set, with its pen. The
// panel keeps no choice: the host keeps the file it was last given.
class PatternOption : public OptionPanel {
public:
    // Null when the layer cannot be made or the pen has no pictures.
    static PatternOption* createWithPatternType(PatternType type);
    bool initWithPatternType(PatternType type);

    PatternDragSprite* getPatternBrushTool() const;
    // "pattern_nestUseId_<type>": the content id of the number of patterns.
    std::string getPatternId() const;
    // "pattern_<type>_<index>.png"
    std::string getPatternFileByIdx(int index) const;
    std::string getDeafultPatternFile() const { return getPatternFileByIdx(0); }
    PatternType getPatternType() const { return patternType; }

    // Set by the creator right after the factory returns; not owned.
    PatternOptionDelegate* delegate = nullptr;

protected:
    void fillCell(eng::TableViewCell* cell, int idx) override;
    void tapItem(int idx) override;
    void chooseItemForDrag(int idx) override;
    void reportDraging(const eng::Vec2& from, const eng::Vec2& to) override;
    void reportDraged() override;
    bool isToolFree() const override { return !delegate || delegate->isPatternPenFree(); }

private:
    void reportChanged(int idx);

    PatternType patternType = kPatternToenail;
};
