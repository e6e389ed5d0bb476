/*
 * Draws each frame on the CPU into one image that is kept for the host to read or save.
 * drawFrame() holds on to the image and the render context between calls and rebuilds them only
 * when the frame size or the design-to-pixel mapping changes. The context writes straight into the
 * image's pixels, so the two have to be replaced together. Within a frame the order is black,
 * scene, overlay, flush.
 */
#include "engine/render/Screen.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/image/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
bool same(const AffineTransform& x, const AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
}  // namespace

Screen& Screen::getInstance() {
    static Screen screen;
    return screen;
}

Screen::~Screen() { safeRelease(image_); }

int Screen::getWidth() const { return image_ ? image_->getWidth() : 0; }
int Screen::getHeight() const { return image_ ? image_->getHeight() : 0; }

bool Screen::saveToFile(const std::string& path) const {
    if (!image_) {
        engineLog("Screen: no frame drawn yet");
        return false;
    }
    return image_->saveToFile(path, true);
}

void Screen::drawFrame(Scene* scene, const Color4B& overlay, const View& view) {
    const int w = static_cast<int>(view.getFrameSize().width);
    const int h = static_cast<int>(view.getFrameSize().height);
    // A frame without area leaves the previous image and its size as they were.
    if (w <= 0 || h <= 0) return;
    // Design points to frame pixels with row 0 at the top.
    const Rect& viewport = view.getViewport();
    // The negative y scale and the offset from h turn the upward design axis into downward rows.
    // With h 600, viewport origin y 50 and scale 2, design y 0 lands on row 550 and y 100 on row
    // 350.
    const AffineTransform toPixels{view.getScaleX(), 0.f, 0.f, -view.getScaleY(), viewport.origin.x,
                                   static_cast<float>(h) - viewport.origin.y};
    if (!image_ || image_->getWidth() != w || image_->getHeight() != h) {
        safeRelease(image_);
        image_ = new Image();
        image_->initWithSize(w, h);
        // The old context was built over the old image's pixels; dropping it makes the next test
        // build one over the new ones.
        context_.reset();
    }
    if (!context_ || !same(context_->getDesignToPixel(), toPixels)) {
        const Surface surface{image_->getData(), w, h, static_cast<std::ptrdiff_t>(w) * 4};
        context_ = std::make_unique<RenderContext>(surface, toPixels);
        // Nothing reads the frame before its flush.
        context_->setOcclusionCulling(true);
    }
    RenderContext& ctx = *context_;
    // A reused context still has the clip rectangle of the last frame, so the whole frame is set
    // before clearing.
    ctx.setClipRect(PixelRect{0, 0, w, h});
    ctx.clear(Color4B(0, 0, 0, 255));
    const float top = static_cast<float>(h) - viewport.getMaxY();
    // Rounding outwards keeps pixels the viewport only partly covers: edges at 10.5 and 20.5 give
    // 10 and 21.
    ctx.setClipRect(PixelRect{static_cast<int>(std::floor(viewport.getMinX())), static_cast<int>(std::floor(top)),
                              static_cast<int>(std::ceil(viewport.getMaxX())),
                              static_cast<int>(std::ceil(top + viewport.size.height))});
    if (scene) scene->visit(ctx, AffineTransform::identity());
    if (overlay.a > 0) {
        ctx.setClipRect(PixelRect{0, 0, w, h});
        const unsigned a = overlay.a;
        // Adding 127 rounds the division to nearest: 200 at alpha 128 is 25727 / 255, giving 100.
        const Color4B premultiplied(static_cast<std::uint8_t>((overlay.r * a + 127) / 255),
                                    static_cast<std::uint8_t>((overlay.g * a + 127) / 255),
                                    static_cast<std::uint8_t>((overlay.b * a + 127) / 255), overlay.a);
        const Vec2 frame[4] = {Vec2(0, 0), Vec2(static_cast<float>(w), 0),
                               Vec2(static_cast<float>(w), static_cast<float>(h)), Vec2(0, static_cast<float>(h))};
        // The corners are already frame pixels, so the inverse cancels the context's own mapping.
        ctx.fillPolygon(frame, 4, toPixels.inverse(), premultiplied, BlendFunc::alphaPremultiplied());
        Director::getInstance().addDrawCalls(1);
    }
    ctx.flush();
    image_->setPremultipliedAlpha(true);
}

}  // namespace eng
