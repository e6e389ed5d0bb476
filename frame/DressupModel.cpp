/*
 * Builds a figure whose clothes are child sprites and swaps their pictures on request. The stage
 * selects a table of default items; later changes find a worn child by kind, optionally by overlap
 * with a drop rectangle, and pass it to setStageprop. Hats, clothes and decorations can have a
 * second picture on a layer of its own, held in three retained pointers and replaced along with
 * the item. Sounds, and a sparkle for a successful change, follow from the result.
 */
#include "frame/DressupModel.h"

#include <cstdio>
#include <span>

#include "audio/NQAudio.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "frame/StagepropKinds.h"
#include "frame/StagepropPlacement.h"
#include "frame/StagepropSprite.h"

namespace {

struct Item {
    StagepropType kind;
    int index;
};

constexpr Item kHairCutItems[] = {{kStagepropHair, 0},     {kStagepropHat, 0},    {kStagepropEarring, 0},
                                  {kStagepropNecklace, 0}, {kStagepropClothe, 0}, {kStagepropShoe, 0}};
constexpr Item kDressupItems[] = {{kStagepropHair, 1},   {kStagepropHat, 0},  {kStagepropEarring, 0},
                                  {kStagepropNecklace, 0}, {kStagepropClothe, 0}, {kStagepropShoe, 0},
                                  {kStagepropDecoration, 0}};
constexpr Item kMakeupItems[] = {{kStagepropMakeupHat, 0},       {kStagepropMakeupEyebrow, 0},
                                 {kStagepropMakeupEyeShadow, 0}, {kStagepropMakeupEyelash, 0},
                                 {kStagepropFaceFlower, 1},      {kStagepropLipstick, 0},
                                 {kStagepropMakeupEarring, 1},   {kStagepropMakeupNecklace, 2}};
constexpr Item kHandItems[] = {{kStagepropRing1, 0}, {kStagepropRing2, 0}, {kStagepropRing3, 0},
                               {kStagepropRing4, 0}, {kStagepropRing5, 0}};
constexpr Item kHairDyeItems[] = {{kStagepropDyeHat, 0},     {kStagepropDyeEyebrow, 0}, {kStagepropDyeEyeShadow, 0},
                                  {kStagepropDyeEyelash, 0}, {kStagepropDyeRouge, 0},   {kStagepropDyeLipstick, 0},
                                  {kStagepropDyeEarring, 0}, {kStagepropDyeNecklace, 0}};

const char* const kSparkleFile = "levelend.plist";

}  // namespace

DressupModel* DressupModel::createWithStageType(StageType stage) {
    auto* model = new DressupModel();
    if (!model->initWithStageType(stage)) {
        delete model;
        return nullptr;
    }
    model->autorelease();
    return model;
}

DressupModel::~DressupModel() {
    // These give up the references taken by assignRetained in setStageprop, which are separate
    // from the ones the child list holds.
    eng::safeRelease(hatTopLayer_);
    eng::safeRelease(decorationTopLayer_);
    eng::safeRelease(clotheTopLayer_);
    eng::engineLog("DressupModel::~DressupModel");
}

bool DressupModel::initWithStageType(StageType stage) {
    if (!eng::Sprite::init()) return false;
    hatTopLayer_ = decorationTopLayer_ = clotheTopLayer_ = nullptr;
    stage_ = stage;
    changeCount_ = 0;
    updateModelTexture();
    initdefaultClothing();
    return true;
}

void DressupModel::updateModelTexture() {
    char file[32];
    // Hair dye has a picture name of its own; other stages use their number, so a stage of value 2
    // loads "spo_model2.png".
    if (stage_ == kStageHairDye) std::snprintf(file, sizeof file, "hd_model.png");
    else std::snprintf(file, sizeof file, "spo_model%d.png", static_cast<int>(stage_));
    eng::Texture* texture = eng::TextureCache::getInstance().addImage(file);
    if (!texture) {
        // Items still go on; they stand around an empty corner.
        eng::engineLog("DressupModel: no model picture \"%s\"", file);
        // Clearing both texture and rect keeps a picture from an earlier call from staying on
        // show.
        setTexture(nullptr);
        setTextureRect(eng::Rect());
        return;
    }
    setTexture(texture);
    setTextureRect(eng::Rect(eng::Vec2(), texture->getContentSize()));
}

// Dresses the figure at creation for two stages only. For the others the span stays empty and the
// loop does nothing; their items come from refreshDefaultClothing, which the owner calls.
void DressupModel::initdefaultClothing() {
    std::span<const Item> items;
    if (stage_ == kStageHairCut) items = kHairCutItems;
    else if (stage_ == kStageDressup) items = kDressupItems;
    for (const Item& item : items) initDefaultStagepropWithType(item.kind, item.index);
}

// Each call creates new items and does not look for worn ones, so it is meant to run once per
// model.
void DressupModel::refreshDefaultClothing() {
    std::span<const Item> items;
    if (stage_ == kStageMakeup) items = kMakeupItems;
    else if (stage_ == kStageHand) items = kHandItems;
    else if (stage_ == kStageHairDye) items = kHairDyeItems;
    for (const Item& item : items) initDefaultStagepropWithType(item.kind, item.index);
}

void DressupModel::initDefaultStagepropWithType(StagepropType kind, int index) { setStageprop(nullptr, kind, index); }

// Returns the address of the member, so that setStageprop can replace the layer in place; null
// marks a kind without a top layer.
eng::Sprite** DressupModel::topLayerOf(int kind) {
    switch (kind) {
        case kStagepropHat: return &hatTopLayer_;
        case kStagepropClothe: return &clotheTopLayer_;
        case kStagepropDecoration: return &decorationTopLayer_;
        default: return nullptr;
    }
}

// A null item means create one and add it. The result is true only when an existing item reports a
// texture update, so a newly created item also gives false.
bool DressupModel::setStageprop(StagepropSprite* item, StagepropType kind, int index) {
    bool result = false;
    if (!item) {
        item = StagepropSprite::createStagepropSprite(kind, index);
        if (!item) return false;
        addChild(item, 0);
    } else {
        result = item->updateStagepropTexture(index);
    }

    eng::Sprite** top = topLayerOf(kind);
    // The old layer goes even if the new index has none; otherwise the top of the previous hat
    // would stay over the next one. The reference held here keeps the layer alive until it has
    // left the parent.
    if (top && *top) {
        (*top)->removeFromParent();
        eng::safeRelease(*top);
    }

    const StagepropPlacement place = StagepropPlacement::of(kind, index);
    // Re-sorting an item already at its depth would move it behind a twin
    // of its kind, and the next change would pick the twin.
    if (place.hasZ && item->getZOrder() != place.z) item->setZOrder(place.z);
    // A placement may lack a depth or a position, and the item then keeps the one it has.
    if (place.hasPosition) item->setPosition(place.position);
    if (place.hasTop && top) {
        if (eng::Sprite* layer = eng::Sprite::create(StagepropKinds::topPicture(kind, index))) {
            layer->setPosition(place.topPosition);
            addChild(layer, place.topZ);
            eng::assignRetained(*top, layer);
        }
    }
    return result;
}

StagepropSprite* DressupModel::firstWorn(StagepropType kind, const eng::Rect* dropRect) const {
    // A child's bounding box is in this model's space while dropRect is in world space, so the box
    // is converted before the two are compared.
    const eng::AffineTransform toWorld = nodeToWorldTransform();
    for (eng::Node* child : getChildren()) {
        // Top layers and sparkles are children too; the cast skips them because they are not
        // StagepropSprites.
        auto* item = dynamic_cast<StagepropSprite*>(child);
        if (!item || item->kind != kind) continue;
        if (!dropRect || dropRect->intersectsRect(toWorld.apply(item->boundingBox()))) return item;
    }
    return nullptr;
}

bool DressupModel::change(StagepropSprite* item, StagepropType kind, int index) {
    // Found first, changed after: the change adds and removes top layers.
    eng::RefGuard keep(item);
    if (setStageprop(item, kind, index)) playSoundWithChangedCounts(item);
    else NQAudio::sound.play("Common:common_011");
    // True means that a worn item was found, even when its picture did not change and only the
    // other sound was played.
    return true;
}

bool DressupModel::changeStageprop(StagepropType kind, int index) {
    StagepropSprite* item = firstWorn(kind, nullptr);
    // With no matching item this returns false without a sound, and a drop that misses in
    // changeStagepropWithCheck ends the same way.
    return item && change(item, kind, index);
}

bool DressupModel::changeStagepropWithCheck(StagepropType kind, int index, const eng::Rect& dropRect) {
    StagepropSprite* item = firstWorn(kind, &dropRect);
    return item && change(item, kind, index);
}

void DressupModel::playSoundWithChangedCounts(eng::Sprite* item) {
    // Only successful changes are counted. If kChangesPerPraise were 5, the fifth would play the
    // praise on top of the usual sound and start the count again from 0.
    if (++changeCount_ >= kChangesPerPraise) {
        NQAudio::sound.play("Choose:choose_001");
        changeCount_ = 0;
    }
    eng::Node* old = getChildByTag(kSparkleTag);
    auto* oldSparkle = dynamic_cast<eng::ParticleSystem*>(old);
    // A sparkle that is still emitting is left alone, so quick changes do not pile up effects; the
    // new item then gets none of its own.
    if (!old || !oldSparkle || !oldSparkle->isActive()) {
        // A finished sparkle may still hold the tag while its last particles fade.
        if (oldSparkle) oldSparkle->removeFromParent();
        if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kSparkleFile)) {
            const eng::Size box = item->boundingBox().size;
            sparkle->setAutoRemoveOnFinish(true);
            sparkle->setPosition(item->getPosition());
            // The variance reaches to both sides of the position, so half the box covers the item:
            // 80 x 60 spreads particles 40 left and right and 30 up and down.
            sparkle->setPosVar(eng::Vec2(box.width / 2.f, box.height / 2.f));
            // The same constant serves as depth and as tag, and the tag is what the lookup above
            // finds next time.
            addChild(sparkle, kSparkleTag, kSparkleTag);
        }
    }
    NQAudio::sound.play("Common:common_009");
}
