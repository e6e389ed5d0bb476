/*
 * Loads a photo from its file, deletes the sprite if that fails, and otherwise records its role
 * and slot.
 */
#include "frame/PhotoSprite.h"

PhotoSprite* PhotoSprite::create(const char* file, bool waiting, int slot) {
    auto* photo = new PhotoSprite();
    if (!file || !photo->initWithFile(file)) {
        delete photo;
        return nullptr;
    }
    photo->isWait = waiting;
    photo->photoIdx = slot;
    photo->autorelease();
    return photo;
}
