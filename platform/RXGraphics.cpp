/*
 * Converts pictures between straight and premultiplied alpha, reads and writes single pixels, and
 * flood-fills areas bounded by border colours. Each public operation wraps the picture in a Pixels
 * view and passes it through usable before touching the buffer; the helpers below that check rely
 * on it and test nothing again. The fill keeps its pending work on an explicit stack of seeds
 * rather than recursing, so a large area cannot exhaust the call stack. Nothing is kept between
 * calls.
 */
#include "platform/RXGraphics.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/image/Image.h"

namespace {

// The picture's bytes, addressed in size_t so that no product of coordinates
// overflows.
struct Pixels {
    int width = 0;
    int height = 0;
    std::uint8_t* data = nullptr;
    std::size_t size = 0;

    static Pixels of(const eng::Image* image) {
        if (!image) return {};
        // The cast lets one view serve both const and mutable pictures; the functions that take a
        // const picture only read through it.
        return {image->getWidth(), image->getHeight(), const_cast<std::uint8_t*>(image->getData()),
                image->getDataLen()};
    }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool isWhole() const {
        if (isEmpty() || !data) return false;
        // Dividing the size avoids a product that could overflow, and isEmpty has already ruled
        // out a zero height. For 10 x 10, 400 bytes give 400 / 4 / 10 = 10 and pass; 399 give 9
        // and fail.
        return static_cast<std::size_t>(width) <= size / 4 / static_cast<std::size_t>(height);
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t* pixel(int x, int y) const {
        return data + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

// An empty picture is no fault: there is just nothing to do.
bool usable(const eng::Image* picture, const Pixels& image, const char* operation) {
    // Tested apart from the empty case, because a null picture also yields an empty view and would
    // otherwise go unlogged.
    if (!picture) {
        eng::engineLog("RXGraphics::%s: no picture", operation);
        return false;
    }
    if (image.isEmpty()) return false;
    if (!image.isWhole()) {
        eng::engineLog("RXGraphics::%s: %d x %d picture with %zu bytes refused", operation, image.width,
                       image.height, image.size);
        return false;
    }
    return true;
}

std::size_t pixelCount(const Pixels& image) {
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

eng::Color4B colorAt(const Pixels& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void paint(const Pixels& image, int x, int y, const eng::Color4B& c) {
    std::uint8_t* p = image.pixel(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// The sum runs from 0 to 1020. (250, 10, 10, 255) against (255, 0, 0, 255) gives 5 + 10 + 10 + 0 =
// 25, so it matches at tolerance 25 but not at 24.
int distance(const eng::Color4B& p, const eng::Color4B& q) {
    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
}

// With no borders, or a negative tolerance, nothing counts as border and runs end only at the
// picture's edge columns.
bool isBorder(const eng::Color4B& c, const std::vector<eng::Color4B>& borders, int tolerance) {
    return std::any_of(borders.begin(), borders.end(),
                       [&](const eng::Color4B& b) { return distance(c, b) <= tolerance; });
}

// Single precision on purpose, so that pictures come out byte for byte as
// they always have (some exact quotients end one lower).
std::uint8_t premultiplied(std::uint8_t channel, float alpha) {
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(channel) * alpha));
}

// Alpha must not be 0. Channel 100 with alpha 128 gives 199; channel 200 with the same alpha gives
// 398, whose low 8 bits are 142.
std::uint8_t unpremultiplied(std::uint8_t channel, float alpha) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(static_cast<int>(static_cast<float>(channel) / alpha)) &
                                     0xffu);
}

// Over columns 2 to 6 with a border at 4 and the rest open, this pushes 4 (which closes 2-3) and 6
// (still open at the end). A seed may thus sit on a border or filled pixel; fillColor copes
// because its left run starts one pixel before the seed.
void searchRow(const Pixels& image, RXGraphics::SeedStack& seeds, int xLeft, int xRight, int y,
               const eng::Color4B& fill, const std::vector<eng::Color4B>& borders, int tolerance) {
    if (y <= 0 || y >= image.height - 1) return;
    // Clamping keeps colorAt inside the row, since it does no range check of its own.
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

}  // namespace

void RXGraphics::blendAlpha(eng::Image* picture) {
    const Pixels image = Pixels::of(picture);
    if (!usable(picture, image, "blendAlpha")) return;
    std::uint8_t* p = image.data;
    for (std::size_t i = 0, n = pixelCount(image); i < n; ++i, p += 4) {
        const float a = static_cast<float>(p[3]) / 255.f;
        p[0] = premultiplied(p[0], a);
        p[1] = premultiplied(p[1], a);
        p[2] = premultiplied(p[2], a);
    }
    // Set only once the pixels are converted, so a refused picture keeps its flag. The flag is not
    // consulted beforehand: a second call multiplies again, taking 200 at alpha 128 to 100 and
    // then to 50.
    picture->setPremultipliedAlpha(true);
}

void RXGraphics::unblendAlpha(eng::Image* picture) {
    const Pixels image = Pixels::of(picture);
    if (!usable(picture, image, "unblendAlpha")) return;
    std::uint8_t* p = image.data;
    for (std::size_t i = 0, n = pixelCount(image); i < n; ++i, p += 4) {
        // Without this branch the division below would be by zero.
        if (p[3] == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        const float a = static_cast<float>(p[3]) / 255.f;
        p[0] = unpremultiplied(p[0], a);
        p[1] = unpremultiplied(p[1], a);
        p[2] = unpremultiplied(p[2], a);
    }
    picture->setPremultipliedAlpha(false);
}

eng::Color4B RXGraphics::getImagePointColor(const eng::Image* picture, int x, int y) {
    const Pixels image = Pixels::of(picture);
    // The zero colour returned on refusal is also a legal pixel value, so only the log tells the
    // two apart.
    if (!usable(picture, image, "getImagePointColor")) return {};
    if (!image.contains(x, y)) {
        eng::engineLog("RXGraphics::getImagePointColor: (%d, %d) outside %d x %d", x, y, image.width, image.height);
        return {};
    }
    return colorAt(image, x, y);
}

void RXGraphics::getImagePointColor(const eng::Image* picture, int x, int y, eng::Color4B* out) {
    if (out) *out = getImagePointColor(picture, x, y);
}

void RXGraphics::setImagePointColor(eng::Image* picture, int x, int y, const eng::Color4B& color) {
    const Pixels image = Pixels::of(picture);
    if (!usable(picture, image, "setImagePointColor")) return;
    if (!image.contains(x, y)) {
        eng::engineLog("RXGraphics::setImagePointColor: (%d, %d) outside %d x %d", x, y, image.width, image.height);
        return;
    }
    paint(image, x, y, color);
}

void RXGraphics::fillColor(eng::Image* picture, const eng::Point& start, const eng::Color4B& fill,
                           const std::vector<eng::Color4B>& borders, int tolerance) {
    const Pixels image = Pixels::of(picture);
    if (!usable(picture, image, "fillColor")) return;
    const int w = image.width;
    // Not-a-number goes to 0 along with everything below it.
    auto into = [](float v, int last) { return v >= 0.f ? std::min(v, static_cast<float>(last)) : 0.f; };
    SeedStack seeds;
    // The clamped start may keep a fraction; it is dropped when the seed is popped.
    seeds.push_back({into(start.x, w - 1), into(start.y, image.height - 1)});
    while (!seeds.empty()) {
        const eng::Point seed = seeds.back();
        // Last in, first out: the order affects only which part is filled first and how far the
        // stack grows.
        seeds.pop_back();
        const int sx = static_cast<int>(seed.x);
        const int sy = static_cast<int>(seed.y);

        int left = 0;
        // The seed's own column is left to the right run, so that it is tested and painted once.
        // Runs stop at borders only and paint over pixels that already have the fill colour.
        for (int x = sx - 1; x >= 1; --x, ++left) {
            if (isBorder(colorAt(image, x, sy), borders, tolerance)) break;
            paint(image, x, sy, fill);
        }
        int right = 0;
        for (int x = sx; x <= w - 2; ++x, ++right) {
            if (isBorder(colorAt(image, x, sy), borders, tolerance)) break;
            paint(image, x, sy, fill);
        }

        // The right count includes the seed, hence the - 1. A seed at 5 that painted 4, 3, 2 and
        // then 5, 6 has left 3 and right 2, giving the span 2 to 6. If neither run painted
        // anything, the span is 5 to 4 and the searches find nothing.
        const int xLeft = std::max(0, static_cast<int>(seed.x - static_cast<float>(left)));
        const int xRight = std::min(w - 1, static_cast<int>(seed.x + static_cast<float>(right) - 1.f));
        // The rows must be searched after this one is painted. Painted pixels equal the fill
        // colour, so searchRow does not count them as open when a neighbouring row looks back
        // here, and that lets the stack run dry.
        searchRow(image, seeds, xLeft, xRight, static_cast<int>(seed.y - 1.f), fill, borders, tolerance);
        searchRow(image, seeds, xLeft, xRight, static_cast<int>(seed.y + 1.f), fill, borders, tolerance);
    }
}

void RXGraphics::fillColor(eng::Image* picture, const eng::Point& start, const eng::Color4B& fill,
                           const eng::Color4B& border, int tolerance) {
    fillColor(picture, start, fill, std::vector<eng::Color4B>{border}, tolerance);
}

void RXGraphics::searchNewSeed(const eng::Image* picture, SeedStack& seeds, int xLeft, int xRight, int y,
                               const eng::Color4B& fill, const std::vector<eng::Color4B>& borders, int tolerance) {
    // searchRow trusts its view, so this public entry checks the picture first; fillColor calls
    // searchRow directly and avoids repeating the check for each row.
    const Pixels image = Pixels::of(picture);
    if (!usable(picture, image, "searchNewSeed")) return;
    searchRow(image, seeds, xLeft, xRight, y, fill, borders, tolerance);
}
