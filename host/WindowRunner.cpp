/*
 * Opens an SDL window and runs one loop on the calling thread. Each turn first drains the SDL
 * events, turning them into touches and back keys for the Director, then moves the host between
 * background and foreground, and last draws one frame and waits for the next deadline. While the
 * host is in the background the turn draws nothing but still handles events and sound. The loop
 * ends when the host has ended or SDL asks to quit, and the local Sdl object then releases the
 * window.
 */
#include "host/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/director/Director.h"
#include "engine/image/Image.h"
#include "engine/render/Screen.h"
#include "host/GameHost.h"
#include "host/WindowSound.h"

namespace host {

namespace {

constexpr int kTouchId = 0;

// A variable set to an empty string counts as not set.
bool named(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

// Fits the frame into most of the desktop, never enlarged.
void windowSize(int frameW, int frameH, int& w, int& h) {
    // The frame's own size is stored first, so it stands when the desktop bounds cannot be read.
    w = frameW;
    h = frameH;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // The tighter side decides. A 1200x1800 frame on a usable 2000x1000 desktop gives min(1.0,
    // 1.5, 0.5) = 0.5 and so a 600x900 window.
    const double scale = std::min({1.0, usable.w * 0.9 / frameW, usable.h * 0.9 / frameH});
    // Rounding down could reach zero for a very narrow frame, hence the floor of one pixel.
    w = std::max(1, static_cast<int>(frameW * scale));
    h = std::max(1, static_cast<int>(frameH * scale));
}

// Owns what SDL made, in reverse order of making.
struct Sdl {
    // Each pointer stays null until its step succeeds, so an early return from run() releases just
    // what was made.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The texture depends on the renderer and the renderer on the window, which fixes this order.
    // The last call pairs with the video start that run() makes before it declares this object.
    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

}  // namespace

// The video system is started only as a probe and stopped again, because run() does its own start.
bool WindowRunner::displayAvailable() {
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

bool WindowRunner::run(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // Declared only after the start succeeded, since the destructor stops the video system.
    Sdl sdl;
    const int frameW = host_.options().width;
    const int frameH = host_.options().height;
    int w = 0, h = 0;
    windowSize(frameW, frameH, w, h);
    sdl.window = SDL_CreateWindow("Salon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdl.window) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
    // Software drawing is the fallback when no renderer with vertical sync can be made.
    if (!sdl.renderer && sdl.window) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl.renderer) {
        // SDL reads this hint when a texture is created, so it has to be set before the texture
        // below.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // Mouse positions arrive in frame pixels from here on.
        SDL_RenderSetLogicalSize(sdl.renderer, frameW, frameH);
        sdl.texture =
            SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frameW, frameH);
    }
    // One test covers all three steps: without a window there is no renderer, and without a
    // renderer no texture.
    if (!sdl.texture) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }

    eng::Director& director = eng::Director::getInstance();
    // True between a touchBegan and its end or cancel, so that moves and releases are passed on
    // only for a touch the Director knows.
    bool mouseDown = false;
    // Kept apart from the focus flag because the two change independently: a restored window
    // without focus still counts as away.
    bool minimised = false;
    bool unfocused = false;
    const Uint64 perSecond = SDL_GetPerformanceFrequency();
    Uint64 nextFrame = SDL_GetPerformanceCounter();
    while (!host_.hasEnded()) {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    // The loop changes the background state only after the event pass, so a click
                    // in the same pass as the focus gain starts no touch.
                    if (e.button.button == SDL_BUTTON_LEFT && !host_.isInBackground()) {
                        mouseDown = true;
                        director.touchBegan(kTouchId, eng::Vec2(static_cast<float>(e.button.x),
                                                                static_cast<float>(e.button.y)));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown)
                        director.touchMoved(kTouchId, eng::Vec2(static_cast<float>(e.motion.x),
                                                                static_cast<float>(e.motion.y)));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        director.touchEnded(kTouchId, eng::Vec2(static_cast<float>(e.button.x),
                                                                static_cast<float>(e.button.y)));
                    }
                    break;
                case SDL_KEYDOWN:
                    // Key repeats are dropped, so holding the key gives one back press.
                    if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                          e.key.keysym.sym == SDLK_AC_BACK))
                        director.backKeyPressed();
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN:
                            minimised = true;
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                            minimised = false;
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            unfocused = true;
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            unfocused = false;
                            break;
                        default:
                            break;
                    }
                    break;
                default:
                    break;
            }
        }
        // Leaves without drawing another frame; run() still returns true, as closing the window is
        // a normal end.
        if (quit) break;

        const bool away = minimised || unfocused;
        // Comparing with the host's own state makes each change act once, however many window
        // events led to it.
        if (away && !host_.isInBackground()) {
            // A touch in progress would end on a scene that no longer expects it.
            if (mouseDown) director.touchCancelled(kTouchId, eng::Vec2());
            mouseDown = false;
            host_.enterBackground();
        } else if (!away && host_.isInBackground()) {
            host_.enterForeground();
        }

        WindowSound::poll();
        if (!host_.isInBackground()) {
            host_.frame();
            // The texture has the fixed frame size, so an image of another size is not uploaded
            // and the texture keeps its last content.
            if (const eng::Image* image = eng::Screen::getInstance().getImage();
                image && image->getWidth() == frameW && image->getHeight() == frameH) {
                SDL_UpdateTexture(sdl.texture, nullptr, image->getData(), static_cast<int>(image->rowBytes()));
            }
            // Black also fills the bars that appear when the window's shape differs from the
            // frame's.
            SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
            SDL_RenderClear(sdl.renderer);
            SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
            SDL_RenderPresent(sdl.renderer);
        }

        // 60 frames a second by the wall clock; a late frame does not make
        // the next ones hurry.
        const Uint64 step = perSecond / 60;
        // Runs in the background too, where no present call would slow the loop down.
        nextFrame += step;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < nextFrame) {
            // With 1,000,000,000 ticks a second and 10,000,000 ticks left, this waits 10 ms. The
            // part below a millisecond is cut off, but the error does not add up because the next
            // deadline counts from this one, not from the time of waking.
            SDL_Delay(static_cast<Uint32>((nextFrame - now) * 1000 / perSecond));
        } else {
            nextFrame = now;
        }
    }
    return true;
}

}  // namespace host
