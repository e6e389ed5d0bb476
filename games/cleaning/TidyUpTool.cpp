/*
 * Makes a dirty tool, pulses it and slides it in from off the screen to one of five start slots.
 * The type picks both the picture and which of a slot's two targets applies; the slot alone
 * decides the side it comes from. The target is kept as home, so the layer can send the tool back
 * there.
 */
#include "games/cleaning/TidyUpTool.h"

#include <string>

#include "app/GamePictures.h"
#include "engine/actions/Actions.h"
#include "frame/MiniGameLayout.h"

namespace {

struct Slot {
    eng::Vec2 smallTools;  // types 0 to 2
    eng::Vec2 largeTools;  // types 3 and 4
    bool fromRight;        // else from below
};

const Slot& slot(int index) {
    static const Slot slots[TidyUpTool::kSlots] = {
        {{-208, 30}, {-168, 70}, true},      {{17, 20}, {-37, 67}, true},   {{-112, -296}, {-112, -256}, false},
        {{67, -360}, {67, -360}, false},     {{250, -325}, {250, -325}, false},
    };
    // An index outside 0 to 4 takes the last slot, so 7 is treated as 4.
    return slots[index >= 0 && index < TidyUpTool::kSlots ? index : TidyUpTool::kSlots - 1];
}

}  // namespace

TidyUpTool* TidyUpTool::createWithType(int type) {
    auto* tool = new TidyUpTool();
    if (!tool->initWithType(type)) {
        tool->release();
        return nullptr;
    }
    tool->autorelease();
    return tool;
}

bool TidyUpTool::initWithType(int type) {
    if (!eng::Sprite::init()) return false;
    type_ = type;
    tidied_ = 0.f;
    if (!GamePictures::setWhole(this, "cg_tut" + std::to_string(type) + ".png")) return false;
    // Started only once the picture is there. Boxes read later include the pulse's scale of the
    // moment, between 0.98 and 1.02.
    runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.7f, 1.02f), eng::ScaleTo::create(0.7f, 0.98f))));
    return true;
}

void TidyUpTool::showHairDirt() {
    const char* picture = nullptr;
    float scale = 1.f;
    float rotation = 0.f;
    if (type_ == 1) {
        picture = "cg_hairDirt_scissors.png";
        scale = 0.3f;
        rotation = -135.f;
    } else if (type_ == 2) {
        picture = "cg_hairDirt_comb.png";
        scale = 0.25f;
        rotation = 70.f;
    } else {
        // Types without hair leave before a sprite is made.
        return;
    }
    eng::Sprite* hair = GamePictures::sprite(picture);
    const eng::Size size = boundingBox().size;
    hair->setPosition(size.width / 2.f, size.height / 2.f);
    hair->setScale(scale);
    hair->setRotation(rotation);
    // Added as a child, so the hair is carried along and pulses with the tool.
    addChild(hair);
}

eng::Vec2 TidyUpTool::slotTarget(int index, int type) {
    const Slot& s = slot(index);
    // With the visible centre at (480, 320), slot 0 sends type 1 to (272, 350) and type 3 to (312,
    // 390).
    return minigame::visible().centre() + (type >= 0 && type <= 2 ? s.smallTools : s.largeTools);
}

eng::Vec2 TidyUpTool::slotStart(int index, const eng::Vec2& target, const eng::Size& size) {
    // From the visible width, not the right edge, and from -h, not below
    // the visible origin.
    if (slot(index).fromRight) return {minigame::visible().size.width + size.width, target.y};
    // From below, a tool 80 high starts at y -80 under its target; from the right, one 100 wide
    // starts at x 1060 when the visible width is 960.
    return {target.x, -size.height};
}

void TidyUpTool::randOrginPsWith(int index) {
    const eng::Vec2 target = slotTarget(index, type_);
    setPosition(slotStart(index, target, boundingBox().size));
    runAction(eng::MoveTo::create(kSlideIn, target));
    // Home is the end of the slide, set at once, not the place the tool has reached while still
    // moving.
    home_ = target;
}
