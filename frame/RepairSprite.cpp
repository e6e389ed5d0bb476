/*
 * Shows one decoration slot of the room and remembers its chosen variant in the key-value store.
 * initWithIdx reads the stored variant, and refreshContext sets picture, position and drawing
 * order. changeRepair writes the new variant first and swaps the picture later, through a delayed
 * action that ends in delayRefreshContext and again in refreshContext. curRepairIdx has to be set
 * first, since the store key, the picture name and the place derive from it.
 */
#include "frame/RepairSprite.h"

#include <cstdio>

#include "audio/NQAudio.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace {

// One row for each slot, found by slot number, so the order of the rows must not change: slot 4
// stands at 10, -317 with drawing order 666.
struct SlotPlace {
    float x, y;
    int z;
};

// Points in the room node's space and the drawing order among the room's
// other children (the stations sit at 666 to 878).
constexpr SlotPlace kSlots[RepairSprite::kSlotCount] = {
    {-1080, -480, 888}, {-720, -310, 858}, {-380, -463, 868}, {-168, -323, 848}, {10, -317, 666},
    {460, -410, 858},   {692, -346, 848},  {1050, -162, 828}, {-780, 95, 808},   {782, 95, 808},
    {-788, 195, 818},   {792, 195, 818},   {24, -124, 676},   {12, 260, 686},    {-205, 138, 696},
    {-268, 26, 716},    {192, 20, 726},    {960, 300, 686},   {772, 70, 706},    {730, 50, 690},
    {560, 66, 686},     {552, 348, 666},   {445, -212, 828},  {12, 249, 680},    {-648, 93, 810},
    {650, 99, 810},
};

}  // namespace

RepairSprite* RepairSprite::createWithIdx(int slot) {
    auto* sprite = new RepairSprite();
    if (!sprite->initWithIdx(slot)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool RepairSprite::initWithIdx(int slot) {
    if (!eng::Sprite::init()) return false;
    curRepairIdx = slot;
    refreshContext(eng::UserDefault::getInstance().getIntegerForKey(storeKey(slot), 0));
    return true;
}

std::string RepairSprite::storeKey(int slot) {
    char key[32];
    std::snprintf(key, sizeof key, "userDef_repair_%i", slot);
    return key;
}

std::string RepairSprite::pictureName(int slot, int variant) {
    char name[48];
    std::snprintf(name, sizeof name, "msRepair_%i_%i.png", slot, variant);
    return name;
}

bool RepairSprite::showPicture(int variant) {
    eng::Texture* texture = eng::TextureCache::getInstance().addImage(pictureName(curRepairIdx, variant));
    if (!texture) return false;
    setTexture(texture);
    setTextureRect(eng::Rect(eng::Vec2(), texture->getContentSize()));
    return true;
}

void RepairSprite::refreshContext(int variant) {
    if (!showPicture(variant)) {
        // When a later change fails, a texture is already set and stays. On the first showing
        // variant 0 is tried instead, unless that was the one that failed.
        if (getTexture()) {
            eng::engineLog("RepairSprite: slot %i keeps its picture, variant %i has none", curRepairIdx, variant);
        } else if (variant != 0 && showPicture(0)) {
            eng::engineLog("RepairSprite: slot %i shows variant 0, variant %i has no picture", curRepairIdx,
                           variant);
        } else {
            eng::engineLog("RepairSprite: slot %i has no picture to show", curRepairIdx);
        }
    }
    // A slot outside the table is placed at 0, 0 with drawing order 0 instead of reading beyond
    // the rows.
    const bool known = curRepairIdx >= 0 && curRepairIdx < kSlotCount;
    const SlotPlace place = known ? kSlots[curRepairIdx] : SlotPlace{0, 0, 0};
    setPosition(eng::Vec2(place.x, place.y));
    setZOrder(place.z);
}

void RepairSprite::changeRepair(int variant, bool playSound) {
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(storeKey(curRepairIdx), variant);
    // Flushed before the swap, so the choice is kept even if the sprite goes away within the
    // delay.
    store.flush();

    // Stops every action on this sprite, not just a pending swap.
    stopAllActions();
    runAction(eng::Sequence::create(eng::DelayTime::create(kSwapDelay),
                                    eng::CallFuncO::create(this, &RepairSprite::delayRefreshContext,
                                                           eng::Integer::create(variant))));

    if (!getChildByTag(kSparkleTag)) {
        if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kSparkleFile)) {
            const eng::Size box = boundingBox().size;
            // Used as centre and as spread, half the size covers the whole picture: 200 by 100
            // gives x 100 plus or minus 100 and y 50 plus or minus 50. The size is that of the
            // picture before the swap.
            const eng::Vec2 half(box.width / 2.f, box.height / 2.f);
            sparkle->setPosition(half);
            sparkle->setPosVar(half);
            sparkle->setAutoRemoveOnFinish(true);
            addChild(sparkle, kSparkleTag, kSparkleTag);
        }
    }

    if (playSound) NQAudio::sound.play("Common:common_008");
}

void RepairSprite::delayRefreshContext(eng::Ref* object) {
    if (auto* value = dynamic_cast<eng::Integer*>(object)) refreshContext(value->value());
}
