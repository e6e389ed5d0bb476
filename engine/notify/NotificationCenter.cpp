/*
 * Delivers named notifications to callbacks held in one list, in the order they were added.
 * Posting works on a copy of the matching entries, so callbacks may add or remove observers, or
 * post again, without disturbing the loop. Removal therefore takes two steps: set the entry's
 * removed flag, which a running post checks, and take the entry off the list.
 */
#include "engine/notify/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace eng {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter center;
    return center;
}

bool NotificationCenter::addObserver(Ref* target, const std::string& name, Callback callback) {
    if (!callback || hasObserver(target, name)) return false;
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
    return true;
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const auto& o) { return o->target == target && o->name == name; });
    if (it == observers_.end()) return;
    (*it)->removed = true;
    observers_.erase(it);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int removed = 0;
    auto keep = std::remove_if(observers_.begin(), observers_.end(), [&](const auto& o) {
        if (o->target != target) return false;
        // The flag has to be set inside the predicate, since remove_if leaves the entries past its
        // result in an unspecified state.
        o->removed = true;
        ++removed;
        return true;
    });
    observers_.erase(keep, observers_.end());
    return removed;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    RefGuard hold(object);
    // A snapshot keeps each observer (and its callback) alive while it runs,
    // even when the callback removes it.
    std::vector<std::shared_ptr<Observer>> matching;
    // With A, B and C under one name, if A removes B, the copy still holds B but its flag skips
    // it, and C is called next.
    for (const auto& o : observers_) {
        if (o->name == name) matching.push_back(o);
    }
    for (const auto& o : matching) {
        if (!o->removed) o->callback(object);
    }
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(), [&](const auto& o) { return o->name == name; }));
}

void NotificationCenter::reset() {
    // Clearing the list alone would not stop a post that is already running from its own copy.
    for (const auto& o : observers_) o->removed = true;
    observers_.clear();
}

}  // namespace eng
