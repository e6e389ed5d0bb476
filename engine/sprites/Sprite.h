#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

namespace eng {

class ShaderProgram;
class Texture;

// A node showing a rectangle of a texture over its content size, anchored at
// its centre. The vertex colour is the node's colour times its opacity, with
// the opacity on all four channels (textures are premultiplied). Without a
// texture a sprite draws nothing and serves as a container.
class Sprite : public Node {
public:
    static Sprite* create();
    // Null when the picture cannot be loaded.
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithFile(const std::string& fileName);

    // Keeps the texture rectangle; set it too when the picture's size differs.
    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // In texels of the texture, origin at its first stored row; also sets the
    // content size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Null draws with the standard position-texture-colour program.
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return program_; }

    // The four vertices in node space with texture coordinates and colour.
    TexturedQuad getQuad() const;
    Color4B getVertexColor() const;

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

protected:
    Texture* texture_ = nullptr;
    Rect rect_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    ShaderProgram* program_ = nullptr;
};

}  // namespace eng
