#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCompare.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameBase.h"

namespace {

// The pixel count the tests divide by: the texture sprite's content area.
long long contentPixels(const eng::RenderTexture* t) {
    const eng::Size s = t->getSprite()->getContentSize();
    return static_cast<long long>(s.width * s.height);
}

std::size_t imagePixels(const eng::Image* image) {
    return static_cast<std::size_t>(image->getWidth()) * static_cast<std::size_t>(image->getHeight());
}

// The smallest count whose share of n, in single precision, is above the
// tolerance (walk + 1 when none within the walk is). The share grows with
// the count, so the walk fails exactly when its count reaches this.
std::size_t failingCount(std::size_t walk, float total, float tolerance) {
    std::size_t lo = 1, hi = walk + 1;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (static_cast<float>(mid) / total > tolerance) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// Counts matching pixels, a stretch at a time, until their share of n
// passes the tolerance; false then. The share is compared in single
// precision.
template <class Count>
bool withinTolerance(std::size_t walk, long long n, float tolerance, float& share, Count count) {
    // Stretches of 64 KB of each picture: a walk that fails early stops early.
    constexpr std::size_t kStretch = 16384;
    const float total = static_cast<float>(n);
    const std::size_t fails = failingCount(walk, total, tolerance);
    std::size_t matched = 0;
    for (std::size_t i = 0; i < walk; i += kStretch) {
        matched += count(i, std::min(kStretch, walk - i));
        if (matched >= fails) return false;
    }
    share = static_cast<float>(matched) / total;
    return true;
}

}  // namespace

bool MiniGameBase::isSameTextureShape(eng::RenderTexture* a, eng::RenderTexture* b, float tolerance) {
    if (!a || !b || a->getSprite()->getContentSize() != b->getSprite()->getContentSize()) {
        eng::engineLog("MiniGameBase::isSameTextureShape -> input parament error");
        return false;
    }
    const long long n = contentPixels(a);
    if (n < 1) {
        eng::engineLog("MiniGameBase::isSameTextureShape -> invalid Texture");
        return false;
    }
    eng::Image* imageA = a->newImage();
    eng::Image* imageB = b->newImage();
    bool result = false;
    if (!imageA || !imageB || !imageA->hasAlpha() || !imageB->hasAlpha()) {
        eng::engineLog("MiniGameBase::isSameTextureShape -> hasAlpha() not same or have not Alpha");
    } else {
        // A sprite sized beyond its texture must not take the walk past
        // the pixels that were read.
        const std::size_t walk =
            std::min({static_cast<std::size_t>(n), imagePixels(imageA), imagePixels(imageB)});
        const std::uint8_t* pa = imageA->getData();
        const std::uint8_t* pb = imageB->getData();
        float share = 0.f;
        result = withinTolerance(walk, n, tolerance, share, [&](std::size_t i, std::size_t count) {
            return eng::countAlphaDifferences(pa + i * 4, pb + i * 4, count);
        });
        if (result) eng::engineLog("MiniGameBase::isSameTextureShape -> difference = %f", static_cast<double>(share));
    }
    eng::safeRelease(imageA);
    eng::safeRelease(imageB);
    return result;
}

bool MiniGameBase::isEraserTexture(eng::RenderTexture* texture, float tolerance) {
    if (!texture) {
        eng::engineLog("MiniGameBase::isEraserTexture -> input parament error");
        return false;
    }
    const long long n = contentPixels(texture);
    if (n <= 0) {
        eng::engineLog("MiniGameBase::isEraserTexture -> invalid Texture");
        return false;
    }
    eng::Image* image = texture->newImage();
    bool result = false;
    if (!image || !image->hasAlpha()) {
        eng::engineLog("MiniGameBase::isEraserTexture -> have not Alpha");
    } else {
        const std::size_t walk = std::min(static_cast<std::size_t>(n), imagePixels(image));
        const std::uint8_t* p = image->getData();
        float share = 0.f;
        result = withinTolerance(walk, n, tolerance, share, [&](std::size_t i, std::size_t count) {
            return eng::countAlphaAbove(p + i * 4, count, kEraserTrace);
        });
        if (result) eng::engineLog("MiniGameBase::isEraserTexture -> difference = %f", static_cast<double>(share));
    }
    eng::safeRelease(image);
    return result;
}

namespace {

void setOpacityWithChildren(eng::Node* node, std::uint8_t opacity) {
    node->setOpacity(opacity);
    for (eng::Node* child : node->getChildren()) child->setOpacity(opacity);
}

}  // namespace

void MiniGameBase::gradationHander(const eng::Vec2& previous, const eng::Vec2& current, eng::Sprite* rubbed,
                                   eng::Sprite* revealed, bool fadeRubbed) {
    if (!rubbed || !revealed) return;
    const float step = previous.distance(current) / kRubUnitsPerStep;
    if (step < 1.f || revealed->getOpacity() == 255) return;
    // The box is in the rubbed picture's parent's space, which is not the
    // layer's when the picture sits on a model.
    const eng::Rect box = rubbed->boundingBox();
    const eng::Node* parent = rubbed->getParent();
    const eng::Vec2 from = parent ? parent->convertToNodeSpace(previous) : previous;
    const eng::Vec2 to = parent ? parent->convertToNodeSpace(current) : current;
    if (!box.containsPoint(from) && !box.containsPoint(to)) return;
    const int opacity = static_cast<int>(std::clamp(static_cast<float>(revealed->getOpacity()) + step, 0.f, 255.f));
    setOpacityWithChildren(revealed, static_cast<std::uint8_t>(opacity));
    if (fadeRubbed) setOpacityWithChildren(rubbed, static_cast<std::uint8_t>(255 - opacity));
    if (opacity >= 255) addHeartAction(current, 1.f);
}
