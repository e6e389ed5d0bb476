// Renderer timings against the memory-copy time of the same bytes and, where
// it has the operation, against pixman doing the same work, all measured in
// the same run. Each figure is the fastest of several timed batches, so a
// busy neighbour on a shared machine shows up as noise above it, not in it:
// op_us, pixman_us and memcpy_us are times per call, ratio = op / memcpy,
// pixman_ratio = pixman / memcpy.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CopyTiming.h"
#include "PaintingFrame.h"
#include "engine/base/CacheLineAllocator.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCompare.h"
#include "engine/render/PixelKernels.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"

using namespace eng;

namespace {

using namespace benchcopy;

constexpr int kWidth = 768;
constexpr int kHeight = 1152;

std::uint32_t hashOf(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

Texture* textureOf(const std::vector<std::uint8_t>& px, int w, int h, bool alpha) {
    auto* image = new Image();
    image->initWithRawData(px.data(), w, h, alpha, true);
    Texture* t = Texture::createWithImage(image);
    image->release();
    return t;
}

// A picture with alpha 255 inside, 0 outside and a band between, like the
// game's art; opaque pictures keep alpha 255 everywhere.
Texture* picture(int w, int h, int seed, bool opaque, bool round) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            const std::uint32_t n = hashOf(x / 8, y / 8, seed);
            double a = 255;
            if (!opaque && round) {
                const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
                const double r = std::min(w, h) / 2.0;
                a = std::clamp((r - std::sqrt(dx * dx + dy * dy)) * 64.0, 0.0, 255.0);
            } else if (!opaque) {
                // Windows cut into a wall, with soft sills.
                const bool window = (x / 128) % 3 == 1 && (y / 160) % 2 == 1;
                a = window ? 0 : 255;
                if (y < 48) a = y * 255.0 / 48;
            }
            const unsigned alpha = static_cast<unsigned>(a);
            p[0] = static_cast<std::uint8_t>((n & 0xFF) * alpha / 255);
            p[1] = static_cast<std::uint8_t>(((n >> 8) & 0xFF) * alpha / 255);
            p[2] = static_cast<std::uint8_t>(((x + y) & 0xFF) * alpha / 255);
            p[3] = static_cast<std::uint8_t>(alpha);
        }
    return textureOf(px, w, h, !opaque);
}

// Every pixel partly transparent: no opaque or empty runs to take short cuts on.
Texture* translucentPicture(int w, int h, int seed) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            const std::uint32_t n = hashOf(x / 4, y / 4, seed);
            const unsigned alpha = 16 + (n >> 24) % 224;
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(((n >> (8 * k)) & 0xFF) * alpha / 255);
            p[3] = static_cast<std::uint8_t>(alpha);
        }
    return textureOf(px, w, h, true);
}

Texture* kept(Texture* t) {
    t->retain();
    return t;
}

pixman_image_t* pixmanView(Texture* t) {
    return pixman_image_create_bits(PIXMAN_a8b8g8r8, t->getPixelsWide(), t->getPixelsHigh(),
                                    reinterpret_cast<std::uint32_t*>(t->getPixels()), t->getPixelsWide() * 4);
}

// One drawing path: a picture (or a colour) drawn into a full-frame target
// by the renderer, and the same in pixman on a target of its own.
struct PathCase {
    const char* name;
    enum Kind { kFill, kFillTranslucent, kPicture } kind;
    BlendFunc blend;
    float scale, rotation;
    bool linear;
    bool tinted;  // colour and opacity on the vertices
    pixman_op_t pixmanOp;
    enum PixmanSource { kPixmanPicture, kPixmanWhiteMaskedByPicture } pixmanSource;
};

const PathCase kPaths[] = {
    {"fill", PathCase::kFill, BlendFunc::alphaPremultiplied(), 1, 0, true, false, PIXMAN_OP_OVER,
     PathCase::kPixmanPicture},
    {"fill_translucent", PathCase::kFillTranslucent, BlendFunc::alphaPremultiplied(), 1, 0, true, false,
     PIXMAN_OP_OVER, PathCase::kPixmanPicture},
    {"copy", PathCase::kPicture, BlendFunc::disable(), 1, 0, true, false, PIXMAN_OP_SRC, PathCase::kPixmanPicture},
    {"over", PathCase::kPicture, BlendFunc::alphaPremultiplied(), 1, 0, true, false, PIXMAN_OP_OVER,
     PathCase::kPixmanPicture},
    // pixman multiplies the picture by a solid mask per channel before its over.
    {"over_tinted", PathCase::kPicture, BlendFunc::alphaPremultiplied(), 1, 0, true, true, PIXMAN_OP_OVER,
     PathCase::kPixmanPicture},
    {"erase", PathCase::kPicture, {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA}, 1, 0, true, false,
     PIXMAN_OP_OUT_REVERSE, PathCase::kPixmanPicture},
    {"dst_alpha_zero", PathCase::kPicture, {BlendFactor::DST_ALPHA, BlendFactor::ZERO}, 1, 0, true, false,
     PIXMAN_OP_IN, PathCase::kPixmanPicture},
    // s * d per channel: pixman's in-reverse of opaque white through the picture as a per-channel mask.
    {"dst_color_zero", PathCase::kPicture, {BlendFactor::DST_COLOR, BlendFactor::ZERO}, 1, 0, true, false,
     PIXMAN_OP_IN_REVERSE, PathCase::kPixmanWhiteMaskedByPicture},
    {"nearest_scaled", PathCase::kPicture, BlendFunc::alphaPremultiplied(), 1.1f, 0, false, false, PIXMAN_OP_OVER,
     PathCase::kPixmanPicture},
    {"bilinear_scaled", PathCase::kPicture, BlendFunc::alphaPremultiplied(), 1.1f, 0, true, false, PIXMAN_OP_OVER,
     PathCase::kPixmanPicture},
    // Scaled 1.2 as well, so that the rotated picture covers the frame as pixman's does.
    {"bilinear_rotated", PathCase::kPicture, BlendFunc::alphaPremultiplied(), 1.2f, 7, true, false, PIXMAN_OP_OVER,
     PathCase::kPixmanPicture},
};

const Color4B kTint(180, 141, 94, 200);  // colour (230, 180, 120) at opacity 200, premultiplied

void BM_Path(benchmark::State& state, const PathCase& c, int size) {
    Director::getInstance().reset();
    const bool full = size == 0;
    const int pw = full ? kWidth : 64, ph = full ? kHeight : 64;
    RenderTexture* rt = RenderTexture::create(kWidth, kHeight);
    rt->retain();
    // Made once: pictures take long to make in the sanitizer build CI runs.
    static Texture* background = kept(picture(kWidth, kHeight, 3, true, false));
    std::memcpy(rt->getTexture()->getPixels(), background->getPixels(), static_cast<std::size_t>(kWidth) * kHeight * 4);
    // pixman's target starts on a cache line, as the renderer's targets do.
    std::vector<std::uint32_t, CacheLineAllocator<std::uint32_t>> pixmanBits(static_cast<std::size_t>(kWidth) * kHeight);
    std::memcpy(pixmanBits.data(), background->getPixels(), pixmanBits.size() * 4);
    pixman_image_t* pixmanTarget =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, kWidth, kHeight, pixmanBits.data(), kWidth * 4);

    // Where the drawing lands: the whole frame, or a 64 x 64 picture well inside it.
    const float cx = full ? kWidth / 2.f : 200.f + pw / 2.f, cy = full ? kHeight / 2.f : 300.f + ph / 2.f;
    Node* node = nullptr;
    Texture* tex = nullptr;
    if (c.kind == PathCase::kPicture) {
        static Texture* frameSized = kept(translucentPicture(kWidth, kHeight, 9));
        static Texture* small = kept(translucentPicture(64, 64, 9));
        tex = full ? frameSized : small;
        if (c.linear) {
            tex->setAntiAliasTexParameters();
        } else {
            tex->setAliasTexParameters();
        }
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(cx, cy);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setBlendFunc(c.blend);
        if (c.tinted) {
            s->setColor(Color3B(230, 180, 120));
            s->setOpacity(200);
        }
        node = s;
    } else {
        const Color4B color = c.kind == PathCase::kFill ? Color4B(200, 150, 100, 255) : Color4B(100, 75, 50, 128);
        LayerColor* layer = LayerColor::create(color, static_cast<float>(pw), static_cast<float>(ph));
        layer->setPosition(cx - pw / 2.f, cy - ph / 2.f);
        node = layer;
    }
    node->retain();

    // The pixman side: the same picture through the inverse of the sprite's map.
    pixman_image_t* src = nullptr;
    pixman_image_t* mask = nullptr;
    const bool transformed = c.scale != 1.f || c.rotation != 0.f;
    int dx = static_cast<int>(cx - pw / 2.f), dy = static_cast<int>(cy - ph / 2.f), dw = pw, dh = ph;
    if (c.kind == PathCase::kPicture) {
        pixman_image_t* pic = pixmanView(tex);
        if (c.pixmanSource == PathCase::kPixmanWhiteMaskedByPicture) {
            const pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
            src = pixman_image_create_solid_fill(&white);
            mask = pic;
            pixman_image_set_component_alpha(mask, 1);
        } else {
            src = pic;
            if (c.tinted) {
                const pixman_color_t tint{static_cast<std::uint16_t>(kTint.r * 257), static_cast<std::uint16_t>(kTint.g * 257),
                                          static_cast<std::uint16_t>(kTint.b * 257), static_cast<std::uint16_t>(kTint.a * 257)};
                mask = pixman_image_create_solid_fill(&tint);
                pixman_image_set_component_alpha(mask, 1);
            }
        }
        if (transformed) {
            // Target pixel -> picture pixel: around the centres, unrotate, unscale.
            pixman_f_transform f;
            pixman_f_transform_init_translate(&f, -cx, -cy);
            pixman_f_transform_rotate(&f, nullptr, std::cos(c.rotation * M_PI / 180), -std::sin(c.rotation * M_PI / 180));
            pixman_f_transform_scale(&f, nullptr, 1.0 / c.scale, 1.0 / c.scale);
            pixman_f_transform_translate(&f, nullptr, pw / 2.0, ph / 2.0);
            pixman_transform t;
            pixman_transform_from_pixman_f_transform(&t, &f);
            pixman_image_set_transform(pic, &t);
            pixman_image_set_filter(pic, c.linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_set_repeat(pic, PIXMAN_REPEAT_PAD);
            // The target rectangle the transformed picture covers.
            const double r = c.rotation * M_PI / 180;
            const double hw = (std::fabs(std::cos(r)) * pw + std::fabs(std::sin(r)) * ph) * c.scale / 2;
            const double hh = (std::fabs(std::sin(r)) * pw + std::fabs(std::cos(r)) * ph) * c.scale / 2;
            dx = std::max(0, static_cast<int>(std::floor(cx - hw)));
            dy = std::max(0, static_cast<int>(std::floor(cy - hh)));
            dw = std::min(kWidth, static_cast<int>(std::ceil(cx + hw))) - dx;
            dh = std::min(kHeight, static_cast<int>(std::ceil(cy + hh))) - dy;
        }
    }
    const std::uint16_t fillAlpha = c.kind == PathCase::kFill ? 0xFFFF : 128 * 257;
    const pixman_color_t fill{static_cast<std::uint16_t>((c.kind == PathCase::kFill ? 200 : 100) * 257),
                              static_cast<std::uint16_t>((c.kind == PathCase::kFill ? 150 : 75) * 257),
                              static_cast<std::uint16_t>((c.kind == PathCase::kFill ? 100 : 50) * 257), fillAlpha};
    const pixman_rectangle16_t rect{static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy),
                                    static_cast<std::uint16_t>(dw), static_cast<std::uint16_t>(dh)};
    auto drawPixman = [&] {
        if (c.kind == PathCase::kPicture) {
            // A transformed picture is sampled at target coordinates, a plain one from its corner.
            const int sx = transformed ? dx : 0, sy = transformed ? dy : 0;
            pixman_image_composite32(c.pixmanOp, src, mask, pixmanTarget, sx, sy, sx, sy, dx, dy, dw, dh);
        } else {
            pixman_image_fill_rectangles(PIXMAN_OP_OVER, pixmanTarget, &fill, 1, &rect);
        }
        benchmark::ClobberMemory();
    };
    auto drawOurs = [&] {
        rt->begin();
        rt->visitNode(node);
        rt->end();
        benchmark::ClobberMemory();
    };
    for (auto _ : state) drawOurs();
    const double ours = fastestCall(drawOurs);
    const double theirs = fastestCall(drawPixman);
    const CopyTimes copy = copySeconds(static_cast<std::size_t>(pw) * ph * 4);
    report(state, ours, copy, theirs);
    pixman_image_unref(pixmanTarget);
    if (src) pixman_image_unref(src);
    if (mask) pixman_image_unref(mask);
    node->release();
    rt->release();
    Director::getInstance().reset();
}

// The hub's kind of frame: three large backgrounds and thirty sprites of
// 100 to 300 pixels, a third of them rotated and scaled, all in one room
// node that scrolls sideways.
Scene* hubScene(float roomX) {
    Scene* scene = Scene::create();
    Node* room = Node::create();
    room->setPosition(roomX, 0);
    scene->addChild(room);
    Sprite* back = Sprite::createWithTexture(picture(kWidth + 256, kHeight, 1, true, false));
    back->setAnchorPoint(Vec2(0, 0));
    room->addChild(back);
    Sprite* wall = Sprite::createWithTexture(picture(1536, kHeight, 2, false, false));
    wall->setAnchorPoint(Vec2(0, 0));
    room->addChild(wall);
    Sprite* floor = Sprite::createWithTexture(picture(1024, 520, 3, false, false));
    floor->setAnchorPoint(Vec2(0, 0));
    room->addChild(floor);
    Texture* props[6];
    for (int i = 0; i < 6; ++i) props[i] = picture(100 + i * 40, 100 + ((i * 3) % 6) * 40, 10 + i, false, true);
    for (int i = 0; i < 30; ++i) {
        Sprite* s = Sprite::createWithTexture(props[i % 6]);
        s->setPosition(static_cast<float>(80 + (hashOf(i, 1, 7) % 620)), static_cast<float>(80 + (hashOf(i, 2, 7) % 1000)));
        if (i % 3 == 0) {
            s->setRotation(static_cast<float>(10 + i * 5));
            s->setScale(0.8f + static_cast<float>(i % 5) * 0.12f);
        }
        room->addChild(s);
    }
    return scene;
}

void BM_HubFrame(benchmark::State& state) {
    Director& director = Director::getInstance();
    director.reset();
    director.getView().setFrameSize(Size(kWidth, kHeight));
    director.getView().setDesignResolutionSize(Size(kWidth, kHeight));
    // At rest the room sits on whole pixels; while it scrolls it does not.
    director.runWithScene(hubScene(state.range(0) ? -123.37f : -128.f));
    director.tick(0);
    auto frame = [&] {
        director.resetDrawCalls();
        director.drawScene();
    };
    for (auto _ : state) frame();
    report(state, fastestCall(frame), copySeconds(static_cast<std::size_t>(kWidth) * kHeight * 4));
    state.counters["draw_calls"] = director.getDrawCalls();
    director.reset();
}
BENCHMARK(BM_HubFrame)->Arg(0)->Arg(1)->ArgName("scrolling")->Unit(benchmark::kMillisecond)->Apply([](auto* b) { repeated(b); });

// Stamps along a diagonal that stays inside the target, so every one
// draws the whole brush.
void BM_BrushStamp(benchmark::State& state) {
    Director::getInstance().reset();
    const bool fractional = state.range(0) != 0;
    const bool erase = state.range(1) != 0;
    RenderTexture* rt = RenderTexture::create(kWidth, kHeight);
    rt->retain();
    if (erase) rt->clear(1, 1, 1, 1);
    Texture* tex = picture(64, 64, 5, false, true);
    Sprite* brush = Sprite::createWithTexture(tex);
    brush->retain();
    if (erase) brush->setBlendFunc({BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA});
    int i = 0;
    const float step = fractional ? 1.37f : 1.f;
    auto stamp = [&] {
        brush->setPosition(100.f + static_cast<float>(i % 400) * step, 200.f + static_cast<float>(i % 600) * step);
        ++i;
        rt->begin();
        rt->visitNode(brush);
        rt->end();
        benchmark::ClobberMemory();
    };
    for (auto _ : state) stamp();
    const double ours = fastestCall(stamp);

    // pixman: the same stamp through a translation, bilinear where it is fractional.
    std::vector<std::uint32_t, CacheLineAllocator<std::uint32_t>> bits(static_cast<std::size_t>(kWidth) * kHeight,
                                                                       erase ? 0xFFFFFFFFu : 0u);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8b8g8r8, kWidth, kHeight, bits.data(), kWidth * 4);
    pixman_image_t* pic = pixmanView(tex);
    pixman_image_set_filter(pic, fractional ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(pic, PIXMAN_REPEAT_PAD);
    int j = 0;
    auto pixmanStamp = [&] {
        const double x = 100.0 + (j % 400) * step, y = 200.0 + (j % 600) * step;
        ++j;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        pixman_transform t;
        pixman_transform_init_translate(&t, pixman_double_to_fixed(x0 - x), pixman_double_to_fixed(y0 - y));
        pixman_image_set_transform(pic, &t);
        const int extra = fractional ? 1 : 0;
        pixman_image_composite32(erase ? PIXMAN_OP_OUT_REVERSE : PIXMAN_OP_OVER, pic, nullptr, target, 0, 0, 0, 0, x0,
                                 y0, 64 + extra, 64 + extra);
        benchmark::ClobberMemory();
    };
    const double theirs = fastestCall(pixmanStamp);
    report(state, ours, copySeconds(64 * 64 * 4), theirs);
    pixman_image_unref(pic);
    pixman_image_unref(target);
    brush->release();
    rt->release();
    Director::getInstance().reset();
}
BENCHMARK(BM_BrushStamp)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"fractional", "erase"})
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](auto* b) { repeated(b); });

void BM_ReadBackAndCompare(benchmark::State& state) {
    Director::getInstance().reset();
    RenderTexture* a = RenderTexture::create(kWidth, kHeight);
    RenderTexture* b = RenderTexture::create(kWidth, kHeight);
    a->retain();
    b->retain();
    Sprite* brush = Sprite::createWithTexture(picture(64, 64, 6, false, true));
    a->begin();
    b->begin();
    for (int i = 0; i < 400; ++i) {
        brush->setPosition(static_cast<float>(hashOf(i, 3, 1) % kWidth), static_cast<float>(hashOf(i, 4, 1) % kHeight));
        a->visitNode(brush);
        if (i % 2) b->visitNode(brush);
    }
    a->end();
    b->end();
    std::size_t differ = 0;
    auto compare = [&] {
        Image* x = a->newImage();
        Image* y = b->newImage();
        differ = countAlphaDifferences(*x, *y);
        benchmark::DoNotOptimize(differ);
        x->release();
        y->release();
    };
    for (auto _ : state) compare();
    report(state, fastestCall(compare), copySeconds(static_cast<std::size_t>(kWidth) * kHeight * 4 * 2));
    state.counters["differing"] = static_cast<double>(differ);
    a->release();
    b->release();
    Director::getInstance().reset();
}
BENCHMARK(BM_ReadBackAndCompare)->Unit(benchmark::kMillisecond)->Apply([](auto* b) { repeated(b); });

// The painting frame of a step layer (see PaintingFrame.h): a segment of
// stamps, the recomposition and the poll, against memcpy of the bytes it
// touches; a model's size with the brush at scale 1, the whole design at 3.
void BM_PaintingFrame(benchmark::State& state) {
    Director::getInstance().reset();
    eng::setLogSink([](const std::string&) {});
    {
        PaintingFrame painting({static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                static_cast<float>(state.range(2))});
        auto frame = [&] {
            painting.frame();
            benchmark::ClobberMemory();
        };
        for (auto _ : state) frame();
        report(state, fastestCall(frame), copySeconds(painting.frameBytes()));
    }
    eng::setLogSink({});
    Director::getInstance().reset();
}
BENCHMARK(BM_PaintingFrame)
    ->Args({520, 900, 1})
    ->Args({768, 1152, 3})
    ->ArgNames({"w", "h", "brush"})
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](auto* b) { repeated(b); });

}  // namespace

int main(int argc, char** argv) {
    noteBriefRun(argc, argv);
    for (const PathCase& c : kPaths) {
        for (int size : {0, 64}) {
            const std::string name = std::string("BM_Path/") + c.name + (size ? "/64x64" : "/frame");
            repeated(benchmark::RegisterBenchmark(name.c_str(), [&c, size](benchmark::State& s) { BM_Path(s, c, size); }))
                ->Unit(size ? benchmark::kMicrosecond : benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
