/*
 * Wraps a CapeDrag in a layer and gives it the background, the music and the touches. A derived
 * step calls initCapeLayer first, adds its pictures and ends with startCape, which opens the layer
 * to touches.
 */
#include "games/hair/CapeLayer.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"

bool CapeLayer::initCapeLayer() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:hair", -1.f);
    eng::Sprite* background = GamePictures::sprite("hc_bg.jpg");
    background->setPosition(minigame::visible().centre());
    addChild(background, 0);
    return true;
}

void CapeLayer::startCape(eng::Sprite* tipMarker) {
    capeDrag.build(this, tipMarker);
    // cape is a reference to the drag's own pointer, which build has just filled; before that it
    // is null.
    cape->runAction(capeDrag.slideIn());
    setTouchPriority(kStepTouchPriority);
    setTouchEnabled(true);
}

bool CapeLayer::touchBegan(eng::Touch* touch) { return capeDrag.take(touch); }

void CapeLayer::touchMoved(eng::Touch* touch) { capeDrag.follow(touch); }

void CapeLayer::touchEnded(eng::Touch* touch) {
    // After a miss touches stay on, so the player can try again.
    if (capeDrag.drop(touch)) setTouchEnabled(false);
}

// A cancelled touch counts as a lift, so the finger is freed and a cape lying over the tip is
// accepted.
void CapeLayer::touchCancelled(eng::Touch* touch) { touchEnded(touch); }
