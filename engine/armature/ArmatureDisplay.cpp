#include "engine/armature/Armature.h"

namespace eng {

// Filled in with the renderer's pictures.
Node* Armature::createDisplay(const DisplayData&) { return Node::create(); }

}  // namespace eng
