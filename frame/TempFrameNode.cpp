/*
 * Makes an autoreleased node carrying its frame number, or null when init fails.
 */
#include "frame/TempFrameNode.h"

TempFrameNode* TempFrameNode::create(int frame) {
    auto* node = new TempFrameNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->frameIdx = frame;
    node->autorelease();
    return node;
}
