#pragma once

// The worst frame of a painting sub-step, through the game's own code: one
// touch-move segment stamped into the stroke texture and the picture
// recomposed (StampLoop, ShapePaint), then the completion poll's
// MiniGameBase::isSameTextureShape at tolerance 1.0, so the scan walks
// every pixel. Pictures are made in memory: a shape with a soft-edged
// outline and a round 40 x 40 brush. Another benchmark program can run the
// same cases:
//
//   PaintingFrame painting({768, 1152, 3.f});
//   for (auto _ : state) painting.frame();
//   // bytes to set against memcpy: painting.frameBytes()
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "frame/MiniGameBase.h"
#include "games/common/ShapePaint.h"
#include "games/common/StampLoop.h"

class PaintingFrame {
public:
    struct Case {
        int width;
        int height;
        float brushScale;
    };
    // Units between the touch positions of two moves.
    static constexpr float kSegment = 20.f;

    explicit PaintingFrame(const Case& c) : case_(c) {
        shape_ = sprite(softShape(c.width, c.height));
        shape_->setPosition(c.width / 2.f, c.height / 2.f);
        reference_ = ShapePaint::makeReference(shape_);
        reference_->retain();
        shape_->setBlendFunc(ShapePaint::kMask);
        stroke_ = held(eng::RenderTexture::create(c.width, c.height));
        paint_ = held(eng::RenderTexture::create(c.width, c.height));
        brush_ = sprite(roundBrush());
        brush_->setScale(c.brushScale);
        brush_->setVisible(false);
    }
    ~PaintingFrame() {
        for (eng::Ref* r : std::vector<eng::Ref*>{shape_, brush_, reference_, stroke_, paint_}) r->release();
    }
    PaintingFrame(const PaintingFrame&) = delete;
    PaintingFrame& operator=(const PaintingFrame&) = delete;

    // The next segment along a path over the shape, stamped and recomposed;
    // the stamps drawn.
    int move() {
        const eng::Vec2 p0 = along(step_), p1 = along(step_ + 1);
        ++step_;
        const StampLoop::Result r = StampLoop::stamp(p0, p1, brush_, stroke_, eng::Rect(0, 0, static_cast<float>(case_.width), static_cast<float>(case_.height)));
        if (r.stamps > 0) ShapePaint::recompose(stroke_, shape_, paint_);
        return r.stamps;
    }
    // The poll's test.
    bool poll() { return MiniGameBase::isSameTextureShape(reference_, paint_, 1.f); }
    void frame() {
        move();
        poll();
    }

    // The bytes set against memcpy: the paint texture written once and two
    // textures read back for the frame; the move alone, the poll alone.
    std::size_t frameBytes() const { return 3 * pixelBytes(); }
    std::size_t moveBytes() const { return pixelBytes(); }
    std::size_t pollBytes() const { return 2 * pixelBytes(); }

private:
    template <class T>
    static T* held(T* object) {
        object->retain();
        return object;
    }
    static eng::Sprite* sprite(eng::Image* image) {
        eng::Sprite* s = eng::Sprite::createWithTexture(eng::Texture::createWithImage(image));
        image->release();
        return held(s);
    }
    // Straight-alpha pixels of a picture whose alpha is f(x, y).
    template <class Alpha>
    static eng::Image* picture(int w, int h, Alpha alpha) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = static_cast<std::uint8_t>(120 + x % 100);
                p[1] = static_cast<std::uint8_t>(60 + y % 120);
                p[2] = 150;
                p[3] = alpha(x, y);
            }
        auto* image = new eng::Image();
        image->initWithRawData(px.data(), w, h, true, false);
        return image;
    }
    // An ellipse filling the picture, its outline fading over 12 pixels.
    static eng::Image* softShape(int w, int h) {
        return picture(w, h, [w, h](int x, int y) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double inside = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(w, h) / 2.0;
            return static_cast<std::uint8_t>(std::clamp(inside * 255.0 / 12.0, 0.0, 255.0));
        });
    }
    static eng::Image* roundBrush() {
        return picture(40, 40, [](int x, int y) {
            const double dx = x + 0.5 - 20, dy = y + 0.5 - 20;
            return static_cast<std::uint8_t>(dx * dx + dy * dy <= 400 ? 255 : 0);
        });
    }
    // Touch positions exactly kSegment apart on a circle round the shape's
    // middle.
    eng::Vec2 along(int i) const {
        const double r = 0.3 * std::min(case_.width, case_.height);
        const double angle = i * 2.0 * std::asin(kSegment / 2.0 / r);
        return {static_cast<float>(case_.width / 2.0 + r * std::cos(angle)),
                static_cast<float>(case_.height / 2.0 + r * std::sin(angle))};
    }

    std::size_t pixelBytes() const { return static_cast<std::size_t>(case_.width) * case_.height * 4; }

    Case case_;
    eng::Sprite* shape_ = nullptr;
    eng::Sprite* brush_ = nullptr;
    eng::RenderTexture* reference_ = nullptr;
    eng::RenderTexture* stroke_ = nullptr;
    eng::RenderTexture* paint_ = nullptr;
    int step_ = 0;
};
