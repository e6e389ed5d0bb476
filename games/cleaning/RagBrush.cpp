/*
 * Fits a brush sprite to the top edge of a cleaning rag.
 */
#include "games/cleaning/RagBrush.h"

#include "engine/sprites/Sprite.h"

void RagBrush::placeOnTopEdge(eng::Node* rag, eng::Sprite* brush, float scale) {
    if (!rag || !brush) return;
    // Scaled first, because the box height read below includes the scale.
    brush->setScale(scale);
    const eng::Size size = rag->boundingBox().size;
    brush->setPosition(size.width / 2.f, size.height - brush->boundingBox().size.height / 2.f);
}
