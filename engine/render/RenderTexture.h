#pragma once

#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace eng {

class Image;
class RenderContext;
class Sprite;
class Texture;

enum class PixelFormat { RGBA8888 };

// An off-screen RGBA8 target of whole pixels. Inside it one unit is one
// pixel and y goes up: texture row 0 is the bottom row. Its own sprite is
// flipped in y so it shows upright; a new sprite made from the texture
// shows upside down unless it is flipped too.
//
// As a node it draws its sprite centred on its position. The texture lives
// on as long as anyone holds it.
class RenderTexture : public Node {
public:
    // Null (and a log line) for a size that is not positive.
    static RenderTexture* create(int width, int height);
    // The depth-and-stencil format is accepted for callers written for a
    // GPU and has no effect.
    static RenderTexture* create(int width, int height, PixelFormat format, unsigned depthStencilFormat = 0);

    ~RenderTexture() override;
    bool initWithSize(int width, int height, PixelFormat format, unsigned depthStencilFormat = 0);

    // Drawing with visitNode goes into the texture between begin and end.
    void begin();
    // Channels 0..1, stored as given (no premultiplication).
    void beginWithClear(float r, float g, float b, float a);
    void end();
    bool isBegun() const { return begun_ > 0; }
    // Sets every pixel, begun or not. Begun, rows are set as the next draw
    // reaches them (not at all where it replaces them whole), the rest when
    // it is done; whatever reads the pixels sees them set.
    void clear(float r, float g, float b, float a);
    void clear(const Color4B& color);

    // Draws node and its descendants with the node's own transform from the
    // texture's origin, whether or not the node has a parent; hidden nodes
    // are skipped. Only between begin and end.
    void visitNode(Node* node);

    Sprite* getSprite() const;
    Texture* getTexture() const;
    int getPixelsWide() const;
    int getPixelsHigh() const;

    // The rectangle the texture's picture covers in the parent's space: its
    // pixel size, centred where the sprite is drawn, with the node's and the
    // sprite's position, scale and rotation (rotated, the box around it).
    // The node's own content size stays zero, so boundingBox() is empty and
    // cannot stand for it.
    Rect textureRectInParent() const;

    // The pixels as a new picture with top-down rows (premultiplied, with
    // alpha); the caller owns the reference.
    Image* newImage() const;
    // PNG or JPEG by the ending of the full path; the real result.
    bool saveToFile(const std::string& fullPath) const;

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

private:
    // Sets the rows a clear has left.
    void settle() const;

    Texture* texture_ = nullptr;
    Sprite* sprite_ = nullptr;
    std::unique_ptr<RenderContext> context_;  // kept for its scratch buffers
    int begun_ = 0;
};

}  // namespace eng
