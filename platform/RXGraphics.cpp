#include "platform/RXGraphics.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"

namespace {

bool usable(const RXImageView& image, const char* operation) {
    if (image.isEmpty()) return false;
    if (!image.isWhole()) {
        eng::engineLog("RXGraphics::%s: %d x %d picture with %zu bytes refused", operation, image.width,
                       image.height, image.size);
        return false;
    }
    return true;
}

std::size_t pixelCount(const RXImageView& image) {
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

eng::Color4B colorAt(const RXImageView& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void paint(const RXImageView& image, int x, int y, const eng::Color4B& c) {
    std::uint8_t* p = image.pixel(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

int distance(const eng::Color4B& p, const eng::Color4B& q) {
    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
}

bool isBorder(const eng::Color4B& c, const std::vector<eng::Color4B>& borders, int tolerance) {
    return std::any_of(borders.begin(), borders.end(),
                       [&](const eng::Color4B& b) { return distance(c, b) <= tolerance; });
}

// Single precision throughout: the results for some exact quotients come out
// one lower, and callers compare files made this way.
std::uint8_t premultiplied(std::uint8_t channel, float alpha) {
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(channel) * alpha));
}

std::uint8_t unpremultiplied(std::uint8_t channel, float alpha) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(static_cast<int>(static_cast<float>(channel) / alpha)) &
                                     0xffu);
}

}  // namespace

bool RXImageView::isWhole() const {
    if (isEmpty() || !data) return false;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    return w <= size / 4 / h;
}

void RXGraphics::blendAlpha(const RXImageView& image) {
    if (!usable(image, "blendAlpha")) return;
    std::uint8_t* p = image.data;
    for (std::size_t i = 0, n = pixelCount(image); i < n; ++i, p += 4) {
        const float a = static_cast<float>(p[3]) / 255.f;
        p[0] = premultiplied(p[0], a);
        p[1] = premultiplied(p[1], a);
        p[2] = premultiplied(p[2], a);
    }
}

void RXGraphics::unblendAlpha(const RXImageView& image) {
    if (!usable(image, "unblendAlpha")) return;
    std::uint8_t* p = image.data;
    for (std::size_t i = 0, n = pixelCount(image); i < n; ++i, p += 4) {
        if (p[3] == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        const float a = static_cast<float>(p[3]) / 255.f;
        p[0] = unpremultiplied(p[0], a);
        p[1] = unpremultiplied(p[1], a);
        p[2] = unpremultiplied(p[2], a);
    }
}

eng::Color4B RXGraphics::getImagePointColor(const RXImageView& image, int x, int y) {
    if (!usable(image, "getImagePointColor")) return {};
    if (!image.contains(x, y)) {
        eng::engineLog("RXGraphics::getImagePointColor: (%d, %d) outside %d x %d", x, y, image.width, image.height);
        return {};
    }
    return colorAt(image, x, y);
}

void RXGraphics::getImagePointColor(const RXImageView& image, int x, int y, eng::Color4B* out) {
    if (out) *out = getImagePointColor(image, x, y);
}

void RXGraphics::setImagePointColor(const RXImageView& image, int x, int y, const eng::Color4B& color) {
    if (!usable(image, "setImagePointColor")) return;
    if (!image.contains(x, y)) {
        eng::engineLog("RXGraphics::setImagePointColor: (%d, %d) outside %d x %d", x, y, image.width, image.height);
        return;
    }
    paint(image, x, y, color);
}

void RXGraphics::fillColor(const RXImageView& image, const eng::Point& start, const eng::Color4B& fill,
                           const std::vector<eng::Color4B>& borders, int tolerance) {
    if (!usable(image, "fillColor")) return;
    const int w = image.width;
    // Not-a-number goes to 0 along with everything below it.
    auto into = [](float v, int last) { return v >= 0.f ? std::min(v, static_cast<float>(last)) : 0.f; };
    SeedStack seeds;
    seeds.push_back({into(start.x, w - 1), into(start.y, image.height - 1)});
    while (!seeds.empty()) {
        const eng::Point seed = seeds.back();
        seeds.pop_back();
        const int sx = static_cast<int>(seed.x);
        const int sy = static_cast<int>(seed.y);

        int left = 0;
        for (int x = sx - 1; x >= 1; --x, ++left) {
            if (isBorder(colorAt(image, x, sy), borders, tolerance)) break;
            paint(image, x, sy, fill);
        }
        int right = 0;
        for (int x = sx; x <= w - 2; ++x, ++right) {
            if (isBorder(colorAt(image, x, sy), borders, tolerance)) break;
            paint(image, x, sy, fill);
        }

        const int xLeft = std::max(0, static_cast<int>(seed.x - static_cast<float>(left)));
        const int xRight = std::min(w - 1, static_cast<int>(seed.x + static_cast<float>(right) - 1.f));
        searchNewSeed(image, seeds, xLeft, xRight, static_cast<int>(seed.y - 1.f), fill, borders, tolerance);
        searchNewSeed(image, seeds, xLeft, xRight, static_cast<int>(seed.y + 1.f), fill, borders, tolerance);
    }
}

void RXGraphics::fillColor(const RXImageView& image, const eng::Point& start, const eng::Color4B& fill,
                           const eng::Color4B& border, int tolerance) {
    fillColor(image, start, fill, std::vector<eng::Color4B>{border}, tolerance);
}

void RXGraphics::searchNewSeed(const RXImageView& image, SeedStack& seeds, int xLeft, int xRight, int y,
                               const eng::Color4B& fill, const std::vector<eng::Color4B>& borders, int tolerance) {
    if (!usable(image, "searchNewSeed")) return;
    if (y <= 0 || y >= image.height - 1) return;
    xLeft = std::max(xLeft, 0);
    xRight = std::min(xRight, image.width - 1);
    bool open = false;
    for (int x = xLeft; x <= xRight; ++x) {
        const eng::Color4B c = colorAt(image, x, y);
        if (c != fill && !isBorder(c, borders, tolerance)) {
            open = true;
        } else if (open) {
            seeds.push_back({static_cast<float>(x), static_cast<float>(y)});
            open = false;
        }
    }
    if (open) seeds.push_back({static_cast<float>(xRight), static_cast<float>(y)});
}
