/*
 * Builds the animated station that stands in the room for one mini-game. The index selects a row
 * of a fixed table, which supplies the armature, place, drawing order and size. createWithIdx
 * loads the armature file, sets the node up from its row and starts the animation, and the
 * destructor releases the file again. Once its game is over, the station fades and removes itself
 * from the room.
 */
#include "app/MiniGameNode.h"

#include <string>

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

namespace {

struct Station {
    const char* armature;
    float x;
    float y;
    int zOrder;
    float scale;
};

// The row number is the mini-game index, so reordering rows changes which game a station opens.
// Index 9, for example, is "book" at (978, 258), drawn at 0.8 of its size. A row left out would be
// zero-filled, and its null armature name makes initWithIdx fail.
constexpr Station kStations[MiniGameNode::kStationCount] = {
    {"foot", -696, -306, 878, 1.f},     {"hand", -345, -220, 838, 1.f},   {"cult", 238, -262, 838, 1.f},
    {"cuthair", 698, -340, 868, 1.f},   {"colorhair", 920, -198, 838, 1.f}, {"cloth", -2, 130, 706, 1.f},
    {"wash", -724, 149, 666, 1.f},      {"saoba", -1024, 190, 686, 1.f},  {"drawface", 659, 117, 696, 1.f},
    {"book", 978, 258, 676, 0.8f},
};

const Station* station(int idx) { return idx >= 0 && idx < MiniGameNode::kStationCount ? &kStations[idx] : nullptr; }

std::string fileOf(const char* armature) { return std::string(armature) + ".ExportJson"; }

}  // namespace

MiniGameNode* MiniGameNode::createWithIdx(int idx) {
    auto* node = new MiniGameNode();
    if (!node->initWithIdx(idx)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

MiniGameNode::~MiniGameNode() {
    getAnimation()->stop();
    // Also runs for a node whose init failed after the file was loaded, because loadedName is set
    // right after loading.
    if (loadedName) eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(fileOf(loadedName));
}

bool MiniGameNode::initWithIdx(int idx) {
    const char* name = getArmatureNameByMGIdx(idx);
    if (!name) {
        eng::engineLog("MiniGameNode: no station %d", idx);
        return false;
    }
    // Comes before Armature::init, which looks the armature up by name. If loading reports
    // failure, loadedName is left alone and init is still tried.
    if (eng::ArmatureDataManager::getInstance().addArmatureFileInfo(fileOf(name))) loadedName = name;
    if (!Armature::init(name)) return false;
    if (!isCrossedDeadline(idx)) return false;
    // setAttribute reads miniGameIdx, so it has to be set first.
    miniGameIdx = idx;
    isOver = false;
    setAttribute();
    return true;
}

const char* MiniGameNode::getArmatureNameByMGIdx(int idx) {
    const Station* s = station(idx);
    return s ? s->armature : nullptr;
}

eng::Vec2 MiniGameNode::positionByMGIdx(int idx) {
    const Station* s = station(idx);
    return s ? eng::Vec2(s->x, s->y) : eng::Vec2();
}

int MiniGameNode::zOrderByMGIdx(int idx) {
    const Station* s = station(idx);
    return s ? s->zOrder : 0;
}

// An unknown index gives 1, not 0, which would make the node vanish.
float MiniGameNode::scaleByMGIdx(int idx) {
    const Station* s = station(idx);
    return s ? s->scale : 1.f;
}

void MiniGameNode::setAttribute() {
    setPosition(positionByMGIdx(miniGameIdx));
    setZOrder(zOrderByMGIdx(miniGameIdx));
    setScale(scaleByMGIdx(miniGameIdx));
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    getAnimation()->playByIndex(0);
}

void MiniGameNode::miniGameOverHander() {
    // Raised before the delay and fade start, while the node is still in the room. RemoveSelf
    // comes last, so pointers to the station must not be relied on after the fade.
    isOver = true;
    saveOverTime(miniGameIdx);
    runAction(eng::Sequence::create(eng::DelayTime::create(kOverDelay), eng::FadeOut::create(kOverFade),
                                    eng::RemoveSelf::create()));
}

bool MiniGameNode::isCrossedDeadline(int) const { return true; }

void MiniGameNode::saveOverTime(int) {}
