/*
 * Keeps a bulb's picture in step with its status and plays the lighting. Creation and later status
 * changes both go through refreshContext, which builds the picture's name from the stored status,
 * so the status has to be set before it runs.
 */
#include "games/cleaning/MirrorBulb.h"

#include <string>

#include "app/GamePictures.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

namespace {

std::string bulbPicture(MirrorBulbStatus status) {
    // The enum's value goes straight into the name, so kMirrorBulbLit gives "cg_mirror_bulb2.png";
    // renumbering the enum would change the pictures.
    return "cg_mirror_bulb" + std::to_string(static_cast<int>(status)) + ".png";
}

}  // namespace

MirrorBulb* MirrorBulb::createWithStatus(MirrorBulbStatus status) {
    auto* bulb = new MirrorBulb();
    if (!bulb->initWithStatus(status)) {
        bulb->release();
        return nullptr;
    }
    bulb->autorelease();
    return bulb;
}

MirrorBulb::~MirrorBulb() { eng::engineLog("relese MirrorBulb"); }

bool MirrorBulb::initWithStatus(MirrorBulbStatus status) {
    if (!eng::Sprite::init()) return false;
    status_ = status;
    // A bulb without its picture could never be seen or touched.
    return refreshContext();
}

void MirrorBulb::setMirrorBulbStatus(MirrorBulbStatus status) {
    status_ = status;
    refreshContext();
}

bool MirrorBulb::refreshContext() { return GamePictures::setWhole(this, bulbPicture(status_)); }

void MirrorBulb::shoneAction() {
    eng::Sprite* unlit = GamePictures::sprite(bulbPicture(kMirrorBulbNew));
    const eng::Size size = boundingBox().size;
    unlit->setPosition(size.width / 2.f, size.height / 2.f);
    // The negative z draws the copy behind the bulb's own picture.
    addChild(unlit, -1);
    // The wait equals the fade's length, so the copy goes just as the bulb reaches full opacity.
    unlit->runAction(eng::Sequence::create(eng::DelayTime::create(kShineTime), eng::RemoveSelf::create()));
    setOpacity(0);
    runAction(eng::FadeIn::create(kShineTime));
}
