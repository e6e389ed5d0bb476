/*
 * Gives derived pop-ups a dimmed ground that holds back touches and zooms in and out. A derived
 * class calls initModal early in its own init, adds its content and finishes with zoomIn.
 * zoomOutAndRemove later ends the layer, and closing_ keeps that from running twice.
 */
#include "app/ModalLayer.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/touch/TouchDispatcher.h"

ModalLayer::~ModalLayer() { GamePictures::purgeWith(this); }

bool ModalLayer::initModal() {
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, kDimAlpha))) return false;
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ModalLayer::registerWithTouchDispatcher() {
    eng::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
}

// Returning true claims the touch, and the swallowing registration above then keeps it from
// listeners of a later priority.
bool ModalLayer::touchBegan(eng::Touch*) { return true; }

void ModalLayer::zoomIn() {
    setScale(kZoomScale);
    runAction(eng::ScaleTo::create(kZoomTime, 1.f));
}

void ModalLayer::zoomOutAndRemove() {
    if (closing_) return;
    closing_ = true;
    setBackKeyEnabled(false);
    // The removal comes last in the sequence, so the layer keeps taking touches while it zooms
    // out.
    runAction(eng::Sequence::create(eng::ScaleTo::create(kZoomTime, kZoomScale), eng::RemoveSelf::create()));
    NQAudio::sound.play("Common:close");
}
