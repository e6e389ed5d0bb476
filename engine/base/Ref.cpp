#include "engine/base/Ref.h"

#include <atomic>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
// Tests make objects on threads of their own; the game on one thread.
std::atomic<long> live{0};
}  // namespace

Ref::Ref() { live.fetch_add(1, std::memory_order_relaxed); }

Ref::~Ref() { live.fetch_sub(1, std::memory_order_relaxed); }

long Ref::liveObjects() { return live.load(std::memory_order_relaxed); }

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
