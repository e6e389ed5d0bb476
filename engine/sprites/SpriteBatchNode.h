#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace eng {

class Texture;

// A parent for sprites of one texture, drawn in one draw call. Only sprites
// showing the batch's texture may be added; the capacity grows as needed.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 32;

    // Null when the picture cannot be loaded.
    static SpriteBatchNode* create(const std::string& fileName, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture* texture, unsigned capacity = kDefaultCapacity);

    ~SpriteBatchNode() override;
    bool initWithTexture(Texture* texture, unsigned capacity);
    bool initWithFile(const std::string& fileName, unsigned capacity);

    Texture* getTexture() const { return texture_; }
    unsigned getCapacity() const { return capacity_; }

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void visit(RenderContext& ctx, const AffineTransform& parentToWorld) override;

private:
    Texture* texture_ = nullptr;
    unsigned capacity_ = kDefaultCapacity;
};

}  // namespace eng
