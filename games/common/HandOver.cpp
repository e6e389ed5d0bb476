/*
 * Holds the parts of the layer swap that don't depend on the next layer's type. The template in
 * the header asks canLeave first, then ends in either failed or swap, and keeps the old layer
 * alive throughout.
 */
#include "games/common/HandOver.h"

#include <cstdlib>
#include <cxxabi.h>

#include "engine/base/Log.h"

std::string HandOver::className(const std::type_info& type) {
    int status = 0;
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : type.name();
    // The demangler allocates its result with malloc, so it is freed here, after the string has
    // copied it; freeing null does nothing.
    std::free(plain);
    return name;
}

std::string HandOver::nameOf(const eng::Node* node) { return node ? className(typeid(*node)) : "null"; }

bool HandOver::canLeave(const MiniGameBase* from) { return from && !from->isLeaving && from->getParent(); }

void HandOver::failed(MiniGameBase* from, eng::Node* next, const std::string& nextName) {
    // Its init may have started actions or timers that hold it.
    next->cleanup();
    // Gives back the reference from new, as autorelease hasn't been called on this path.
    next->release();
    eng::engineLog("%s: next step %s could not be built", nameOf(from).c_str(), nextName.c_str());
    from->gobackMain();
}

void HandOver::swap(MiniGameBase* from, eng::Node* next) {
    // Read before the removal, after which the old layer no longer has a parent to ask.
    eng::Node* parent = from->getParent();
    from->removeFromParentAndCleanup(true);
    parent->addChild(next, 0);
    from->isLeaving = true;
}
