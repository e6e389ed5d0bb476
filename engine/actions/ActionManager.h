#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

// Runs actions on nodes. Targets and actions are held while an action is
// stepped, so an action's callback may remove its own node, the node's
// parent, or stop the action itself. Removing an action stops it; an action
// added during an update is first stepped in the next one.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    // Retains the action and starts it on the target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt);

private:
    struct Entry {
        Action* action = nullptr;
        bool removed = false;
    };
    struct Element {
        Node* target = nullptr;
        std::vector<Entry> actions;
        bool paused = false;
    };

    Element* find(Node* target);
    const Element* find(Node* target) const;
    void removeEntry(Element& element, std::size_t index);
    void compact();

    // Insertion order keeps a run independent of memory addresses.
    std::vector<Element> elements_;
    int updating_ = 0;
};

}  // namespace eng
