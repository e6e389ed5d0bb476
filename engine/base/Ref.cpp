#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (refCount_ == 0) {
        engineLog("Ref: release of an object with no references");
        return;
    }
    --refCount_;
    if (refCount_ == 0) {
        if (permanent_) {
            // A static object must outlive every holder; keep it at one.
            refCount_ = 1;
            return;
        }
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace eng
