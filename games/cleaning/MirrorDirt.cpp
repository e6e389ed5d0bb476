/*
 * Draws a picture once into a render texture of the same size and remembers that size. The area is
 * later worked out from the stored size and the current position, so it follows the dirt when it
 * is moved.
 */
#include "games/cleaning/MirrorDirt.h"

#include "app/GamePictures.h"
#include "engine/base/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/sprites/Sprite.h"

MirrorDirt* MirrorDirt::create(const char* picture) {
    eng::Sprite* sprite = GamePictures::sprite(picture ? picture : "");
    const eng::Size size = sprite->boundingBox().size;
    // Textures have whole pixels, so fractions are dropped: a width of 300.6 becomes 300, and the
    // stored width is 300 too.
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    auto* dirt = new MirrorDirt();
    if (!dirt->initWithSize(w, h, eng::PixelFormat::RGBA8888)) {
        eng::engineLog("MirrorDirt: no dirt from %s (%d x %d)", picture ? picture : "null", w, h);
        dirt->release();
        return nullptr;
    }
    dirt->width_ = static_cast<float>(w);
    dirt->height_ = static_cast<float>(h);
    // Cleared to fully transparent first, so that only the picture's own pixels count as dirt.
    dirt->beginWithClear(0, 0, 0, 0);
    sprite->setPosition(size.width / 2.f, size.height / 2.f);
    dirt->visitNode(sprite);
    dirt->end();
    dirt->autorelease();
    return dirt;
}

MirrorDirt::MirrorDirt() = default;

MirrorDirt::~MirrorDirt() { eng::engineLog("relese MirrorDirt"); }

eng::Rect MirrorDirt::getMirrorDirtRect() const {
    const eng::Vec2 at = getPosition();
    // The position is taken as the centre: dirt of 200 x 100 at (400, 300) starts at (300, 250).
    return eng::Rect(at.x - width_ / 2.f, at.y - height_ / 2.f, width_, height_);
}
