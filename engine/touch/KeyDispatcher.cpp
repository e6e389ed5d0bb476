#include "engine/touch/KeyDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/touch/TouchDelegate.h"

namespace eng {

void KeyDispatcher::addDelegate(BackKeyDelegate* delegate) {
    if (!delegate || hasDelegate(delegate)) return;
    delegates_.push_back(delegate);
}

void KeyDispatcher::removeDelegate(BackKeyDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

bool KeyDispatcher::hasDelegate(BackKeyDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void KeyDispatcher::backKeyPressed() {
    std::vector<BackKeyDelegate*> snapshot = delegates_;
    std::vector<Ref*> held;
    for (BackKeyDelegate* d : snapshot) {
        Ref* r = dynamic_cast<Ref*>(d);
        if (r) r->retain();
        held.push_back(r);
    }
    // Everyone in the snapshot hears the key, even if an earlier delegate
    // unregistered it; each is held so that it is still alive.
    for (BackKeyDelegate* d : snapshot) d->backKeyPressed();
    for (Ref* r : held)
        if (r) r->release();
}

}  // namespace eng
