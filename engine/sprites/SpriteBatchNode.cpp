/*
 * Groups the drawing of its child sprites between beginBatch and endBatch, so that they count as a
 * single draw call. This works because addChild turns away anything that does not show the batch's
 * own texture, which the node retains for its lifetime.
 */
#include "engine/sprites/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/RenderContext.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileName, unsigned capacity) {
    auto* b = new SpriteBatchNode();
    if (!b->initWithFile(fileName, capacity)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture, unsigned capacity) {
    auto* b = new SpriteBatchNode();
    if (!b->initWithTexture(texture, capacity)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

SpriteBatchNode::~SpriteBatchNode() { safeRelease(texture_); }

bool SpriteBatchNode::initWithTexture(Texture* texture, unsigned capacity) {
    if (!texture) {
        engineLog("SpriteBatchNode: no texture");
        return false;
    }
    if (!Node::init()) return false;
    assignRetained(texture_, texture);
    // A capacity of 0 stands for the default rather than an empty batch.
    capacity_ = capacity == 0 ? kDefaultCapacity : capacity;
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileName, unsigned capacity) {
    Texture* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) {
        engineLog("SpriteBatchNode: cannot load \"%s\"", fileName.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    // The cast gives null for a null child and for nodes that are not sprites, so one test refuses
    // both along with foreign textures.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite || sprite->getTexture() != texture_) {
        engineLog("SpriteBatchNode::addChild: only sprites of the batch's texture can be added");
        return;
    }
    Node::addChild(child, zOrder, tag);
    // Grows by about a third beyond need: the 33rd child of a batch of 32 gives 34 * 4 / 3 = 45.
    // The result is at least the child count plus one.
    if (children_.size() > capacity_) capacity_ = static_cast<unsigned>((children_.size() + 1) * 4 / 3);
}

void SpriteBatchNode::visit(RenderContext& ctx, const AffineTransform& parentToWorld) {
    // Leaves before beginBatch, so the begin and end calls stay paired.
    if (!visible_) return;
    ctx.beginBatch();
    Node::visit(ctx, parentToWorld);
    ctx.endBatch();
    // Asked after endBatch: if the context is still batching, this node sits inside another batch
    // and adds no call. A batch without children adds none either.
    if (!children_.empty() && !ctx.isBatching()) Director::getInstance().addDrawCalls(1);
}

}  // namespace eng
