#pragma once

#include "engine/scene/Node.h"

namespace eng {

// The end of a create(): a node whose init succeeded goes to the pool; one
// whose init failed is cleaned up (its actions and timers let go of it) and
// then released rather than deleted, so anything its init made hold it
// keeps it until it lets go instead of being left with a freed node.
//
//   auto* v = new PhotoView();
//   return eng::finishCreate(v, v->initWithPhotoImage(photo, canSave));
template <class T>
T* finishCreate(T* node, bool initialised) {
    if (!node) return nullptr;
    if (initialised) {
        node->autorelease();
        return node;
    }
    node->cleanup();
    node->release();
    return nullptr;
}

}  // namespace eng
