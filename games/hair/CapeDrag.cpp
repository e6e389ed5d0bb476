/*
 * Drives one draggable cape from its slide-in to its drop on a marker. take, follow and drop
 * filter by finger and pass on to begin, move and end, which work on positions alone. build must
 * run first, as the others use the sprite and the layer it stores. A miss sends the cape back to
 * rest; a hit removes the marker, settles the cape and sends a heart.
 */
#include "games/hair/CapeDrag.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/touch/Touch.h"
#include "frame/MiniGameBase.h"
#include "frame/MiniGameLayout.h"

void CapeDrag::build(MiniGameBase* layer, eng::Sprite* tipMarker) {
    layer_ = layer;
    tip = tipMarker;
    cape = GamePictures::sprite("ct_sheath.png");
    cape->setScale(kScale);
    const minigame::Visible v = minigame::visible();
    // Measured after scaling, so a picture 400 wide counts as 240 here and in rest().
    const eng::Size size = cape->boundingBox().size;
    cape->setPosition(v.right() + size.width, v.origin.y + size.height / 2.f);
    layer->addChild(cape, kZ);
}

eng::Vec2 CapeDrag::rest() const {
    const minigame::Visible v = minigame::visible();
    const eng::Size size = cape->boundingBox().size;
    // A cape 240 wide has its centre 60 inside the right edge, so its last 60 stick out beyond it.
    return {v.right() - size.width / 4.f, v.origin.y + size.height / 2.f};
}

eng::TimedAction* CapeDrag::slideIn() const {
    return eng::Sequence::create(eng::DelayTime::create(settings_.delay),
                                 eng::EaseBackOut::create(eng::MoveTo::create(kSlideTime, rest())));
}

bool CapeDrag::take(const eng::Touch* touch) {
    // The held test comes first, so a second finger on the cape does not even play the pick-up
    // sound.
    if (finger_.isHeld() || !begin(touch->getLocation())) return false;
    finger_.hold(touch);
    return true;
}

void CapeDrag::follow(const eng::Touch* touch) {
    if (finger_.holds(touch)) move(touch->getDelta());
}

// A finger other than the held one fails at release and never reaches end, so it cannot drop the
// cape.
bool CapeDrag::drop(const eng::Touch* touch) { return finger_.release(touch) && end(touch->getDelta()); }

bool CapeDrag::begin(const eng::Vec2& at) {
    if (!cape || !cape->boundingBox().containsPoint(at)) return false;
    NQAudio::sound.play(settings_.pickUpSound);
    return true;
}

void CapeDrag::move(const eng::Vec2& delta) {
    if (cape && delta != eng::Vec2()) cape->setPosition(cape->getPosition() + delta);
}

bool CapeDrag::end(const eng::Vec2& delta) {
    if (!cape) return false;
    // The last bit of movement is added before the test, so the cape is judged where the finger
    // left it.
    cape->setPosition(cape->getPosition() + delta);
    // Ends a slide-in or return still under way, which would otherwise pull against the move
    // started below.
    cape->stopAllActions();
    // The marker's position, a single point, has to lie in the cape's box; touching the marker's
    // edge is not enough. With the marker gone every drop is a miss.
    if (!tip || !cape->boundingBox().containsPoint(tip->getPosition())) {
        cape->runAction(eng::MoveTo::create(kMissReturnTime, rest()));
        return false;
    }
    // Kept now because the heart starts from the place of the drop, not from where the cape
    // settles.
    const eng::Vec2 dropPoint = cape->getPosition();
    if (eng::ParticleSystem* done = layer_->createParticleSystem("done.plist", nullptr)) {
        done->setPosition(tip->getPosition() + eng::Vec2(0.f, -cape->boundingBox().size.height / 4.f));
        layer_->addChild(done, kDoneZ);
        layer_->playParticleSystem();
    }
    // Forgotten with its node, so no later drop can test a removed tip.
    tip->removeFromParentAndCleanup(true);
    tip = nullptr;
    // Uses the unscaled height, since the cape grows to full size as it settles: 600 high with an
    // offset of -30 gives y 270.
    const eng::Vec2 settled(minigame::visible().centreX() + settings_.settle.x,
                            cape->getContentSize().height / 2.f + settings_.settle.y);
    cape->runAction(eng::Spawn::create(eng::ScaleTo::create(settings_.settleTime, 1.f),
                                       eng::MoveTo::create(settings_.settleTime, settled)));
    layer_->addHeartAction(dropPoint, 1.f);
    return true;
}
