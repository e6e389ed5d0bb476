#pragma once

#include <memory>
#include <string>

#include "engine/base/Color.h"

namespace eng {

class Image;
class RenderContext;
class Scene;
class View;

// The screen framebuffer: what the director drew last, at the view's frame
// size, rows top-down. The host copies it to its window and saves
// screenshots from it.
class Screen {
public:
    static Screen& getInstance();

    // Null before the first frame.
    const Image* getImage() const { return image_; }
    int getWidth() const;
    int getHeight() const;
    // PNG or JPEG by the ending; false when nothing was drawn yet.
    bool saveToFile(const std::string& path) const;

    // Clears to opaque black, draws the scene through the view's viewport
    // and lays the overlay colour (straight alpha) over the whole frame.
    void drawFrame(Scene* scene, const Color4B& overlay, const View& view);

private:
    Screen() = default;
    ~Screen();
    Image* image_ = nullptr;
    std::unique_ptr<RenderContext> context_;
};

}  // namespace eng
