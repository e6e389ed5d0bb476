#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/image/ImageCompare.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "frame/MiniGameBase.h"

namespace {

// The pixel count the tests divide by: the texture sprite's content area.
long long contentPixels(const eng::RenderTexture* t) {
    const eng::Size s = t->getSprite()->getContentSize();
    return static_cast<long long>(s.width * s.height);
}

// A render texture's pixels in the order of the picture newImage() gives,
// its top row first, read where they are: a poll runs every frame of a
// sub-step, and copying whole pictures out first cost more than the count.
class TopDown {
public:
    explicit TopDown(const eng::Texture* texture)
        : texture_(texture),
          width_(static_cast<std::size_t>(texture->getPixelsWide())),
          height_(static_cast<std::size_t>(texture->getPixelsHigh())) {}
    std::size_t pixels() const { return width_ * height_; }
    // Pixel i and how many follow it in the same row.
    const std::uint8_t* at(std::size_t i) const {
        return texture_->rowAt(static_cast<int>(height_ - 1 - i / width_)) + i % width_ * 4;
    }
    std::size_t leftInRow(std::size_t i) const { return width_ - i % width_; }

private:
    const eng::Texture* texture_;
    std::size_t width_, height_;
};

// The sum of count(i, k) over [i, end) in pieces k that each stay in one
// row of every picture walked.
template <class Count, class... Pictures>
std::size_t countInRowPieces(std::size_t i, std::size_t end, Count count, const Pictures&... pictures) {
    std::size_t found = 0;
    while (i < end) {
        const std::size_t k = std::min({end - i, pictures.leftInRow(i)...});
        found += count(i, k);
        i += k;
    }
    return found;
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
    const eng::Texture* textureA = a->getTexture();
    const eng::Texture* textureB = b->getTexture();
    if (!textureA->hasAlpha() || !textureB->hasAlpha()) {
        eng::engineLog("MiniGameBase::isSameTextureShape -> hasAlpha() not same or have not Alpha");
        return false;
    }
    const TopDown pa(textureA), pb(textureB);
    // A sprite sized beyond its texture must not take the walk past its pixels.
    const std::size_t walk = std::min({static_cast<std::size_t>(n), pa.pixels(), pb.pixels()});
    float share = 0.f;
    const bool result = withinTolerance(walk, n, tolerance, share, [&](std::size_t i, std::size_t count) {
        return countInRowPieces(
            i, i + count,
            [&](std::size_t j, std::size_t k) { return eng::countAlphaDifferences(pa.at(j), pb.at(j), k); }, pa, pb);
    });
    if (result) eng::engineLog("MiniGameBase::isSameTextureShape -> difference = %f", static_cast<double>(share));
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
    const eng::Texture* pixels = texture->getTexture();
    if (!pixels->hasAlpha()) {
        eng::engineLog("MiniGameBase::isEraserTexture -> have not Alpha");
        return false;
    }
    const TopDown p(pixels);
    const std::size_t walk = std::min(static_cast<std::size_t>(n), p.pixels());
    float share = 0.f;
    const bool result = withinTolerance(walk, n, tolerance, share, [&](std::size_t i, std::size_t count) {
        return countInRowPieces(
            i, i + count, [&](std::size_t j, std::size_t k) { return eng::countAlphaAbove(p.at(j), k, kEraserTrace); }, p);
    });
    if (result) eng::engineLog("MiniGameBase::isEraserTexture -> difference = %f", static_cast<double>(share));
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
