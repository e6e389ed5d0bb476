/*
 * Shows the outline a tool belongs in and loops a tip over its middle. The type chooses both the
 * picture and the place, which is also open to callers as a static function, so they can ask for
 * it without an outline.
 */
#include "games/cleaning/TidyUpToolTip.h"

#include <string>

#include "app/GamePictures.h"
#include "engine/actions/Actions.h"
#include "frame/MiniGameLayout.h"

TidyUpToolTip* TidyUpToolTip::createWithType(int type) {
    auto* outline = new TidyUpToolTip();
    if (!outline->initWithType(type)) {
        outline->release();
        return nullptr;
    }
    outline->autorelease();
    return outline;
}

bool TidyUpToolTip::initWithType(int type) {
    if (!eng::Sprite::init()) return false;
    type_ = type;
    if (!GamePictures::setWhole(this, "cg_tutt" + std::to_string(type) + ".png")) return false;
    // With the visible centre at (480, 320), type 1 lands at (288, 612).
    setPosition(getTidyUpToolPsWithType(type));

    eng::Sprite* tip = GamePictures::sprite("comm_tip.png");
    const eng::Size size = boundingBox().size;
    tip->setPosition(size.width / 2.f, size.height / 2.f);
    // Invisible from the start, so that the first round fades in like the later ones.
    tip->setOpacity(0);
    // One round takes 3.01 s. It ends faded out at scale 1.5, so the next begins with an almost
    // instant return to scale 1 while the tip cannot be seen.
    tip->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.01f, 1.f), eng::FadeIn::create(0.5f), eng::RotateTo::create(2.f, 720.f),
        eng::Spawn::create(eng::FadeOut::create(0.5f), eng::ScaleTo::create(0.5f, 1.5f)))));
    addChild(tip, 0);
    return true;
}

eng::Vec2 TidyUpToolTip::getTidyUpToolPsWithType(int type) {
    static const eng::Vec2 offsets[] = {{-248, 186}, {-192, 292}, {-116, 180}, {93, 84}, {240, 89}};
    return minigame::visible().centre() + offsets[type >= 0 && type <= 3 ? type : 4];
}
