#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Ref;

// Named notifications with an object. Observers are kept by target and name;
// the target is not retained, so an observer removes itself before it dies
// (removeAllObservers in its destructor).
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter& getInstance();

    // One observer per target and name: a second add for the same pair is
    // refused and returns false. A null target is allowed for callbacks not
    // tied to an object.
    bool addObserver(Ref* target, const std::string& name, Callback callback);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many were removed.
    int removeAllObservers(Ref* target);

    // Calls the observers of the name in the order they were added. An
    // observer removed during the post is not called afterwards; one added
    // during the post waits for the next one. The object is held for the
    // length of the post.
    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(Ref* target, const std::string& name) const;
    std::size_t observerCount(const std::string& name) const;

    // Drops every observer.
    void reset();

private:
    NotificationCenter() = default;

    struct Observer {
        Ref* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace eng
