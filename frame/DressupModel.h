#pragma once

#include "engine/base/Geometry.h"
#include "engine/sprites/Sprite.h"
#include "frame/StageTypes.h"

class StagepropSprite;

// The client of a dress-up setting (a full figure, a head or a hand) with
// the items she wears. Worn items are the model's direct StagepropSprite
// children, each found by its kind; the model puts them at the positions
// and depths of its placement table. Steps may add children of their own.
class DressupModel : public eng::Sprite {
public:
    // The sparkle of a change; the only child tag the model uses.
    static constexpr int kSparkleTag = 9502;
    static constexpr int kChangesPerPraise = 3;

    // Autoreleased; null when init fails.
    static DressupModel* createWithStageType(StageType stage);
    ~DressupModel() override;

    virtual bool initWithStageType(StageType stage);
    void updateModelTexture();
    // The first items of the settings that wear some from the start.
    void initdefaultClothing();
    // The first items of the settings whose finales dress the model they
    // took over. Always adds new items, whatever is worn already.
    void refreshDefaultClothing();
    void initDefaultStagepropWithType(StagepropType kind, int index);
    // Puts an item on: a new one when item is null (the result is then
    // false), else the item takes the new index (the result says whether
    // its picture loaded).
    bool setStageprop(StagepropSprite* item, StagepropType kind, int index);
    // A tap: changes the first worn item of the kind. False, and nothing
    // changes, when the model wears none; true otherwise, also when the
    // new picture is missing.
    bool changeStageprop(StagepropType kind, int index);
    // A drop: as changeStageprop, for the first worn item of the kind whose
    // world box meets dropRect (world space).
    bool changeStagepropWithCheck(StagepropType kind, int index, const eng::Rect& dropRect);
    // The sparkle, the sound and every third change the praise.
    void playSoundWithChangedCounts(eng::Sprite* item);

    StageType getStage() const { return stage_; }
    eng::Sprite* getHatTopLayer() const { return hatTopLayer_; }
    eng::Sprite* getDecorationTopLayer() const { return decorationTopLayer_; }
    eng::Sprite* getClotheTopLayer() const { return clotheTopLayer_; }
    int getChangeCount() const { return changeCount_; }

protected:
    DressupModel() = default;

private:
    // The top-layer field of a kind, or null for kinds without one.
    eng::Sprite** topLayerOf(int kind);
    StagepropSprite* firstWorn(StagepropType kind, const eng::Rect* dropRect) const;
    bool change(StagepropSprite* item, StagepropType kind, int index);

    StageType stage_ = kStageHairCut;
    // Children of the model, retained while held here.
    eng::Sprite* hatTopLayer_ = nullptr;
    eng::Sprite* decorationTopLayer_ = nullptr;
    eng::Sprite* clotheTopLayer_ = nullptr;
    int changeCount_ = 0;
};
