#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "frame/PhotoView.h"

// What the finales' tests read a photo by: the view a finale opened, the
// photo as that view shows it, and its pixels by colour.
namespace finalephoto {

inline bool near(const std::uint8_t* p, eng::Color4B c, int tolerance = 12) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

inline PhotoView* viewOn(const eng::Node* layer) {
    for (eng::Node* c : layer->getChildren())
        if (auto* v = dynamic_cast<PhotoView*>(c)) return v;
    return nullptr;
}

// The photo as it shows: its sprite drawn into a picture of its size. The
// caller releases it.
inline eng::Image* shown(const PhotoView* view) {
    const eng::Sprite* photo = view->getPhotoSprite();
    eng::Sprite* copy = eng::Sprite::createWithTexture(photo->getTexture(), photo->getTextureRect());
    copy->setFlipY(photo->isFlipY());
    const eng::Size size = copy->getContentSize();
    copy->setPosition(size.width / 2, size.height / 2);
    eng::RenderTexture* picture = eng::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    picture->beginWithClear(0, 0, 0, 0);
    picture->visitNode(copy);
    picture->end();
    return picture->newImage();
}

// How many of the photo's pixels are near any of the colours.
inline int pixelsNear(const eng::Image* photo, std::initializer_list<eng::Color4B> colours, int tolerance = 20) {
    int n = 0;
    for (int y = 0; y < photo->getHeight(); ++y)
        for (int x = 0; x < photo->getWidth(); ++x) {
            const std::uint8_t* p = photo->rowAt(y) + x * 4;
            for (const eng::Color4B& c : colours)
                if (near(p, c, tolerance)) {
                    ++n;
                    break;
                }
        }
    return n;
}

}  // namespace finalephoto
