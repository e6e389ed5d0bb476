#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(Node* target) {
    for (auto& e : elements_)
        if (e.target == target) return &e;
    return nullptr;
}

const ActionManager::Element* ActionManager::find(Node* target) const {
    for (auto& e : elements_)
        if (e.target == target) return &e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        // One action object keeps the state of one run; a second run would corrupt it.
        engineLog("ActionManager: the action is already running; ignored");
        return;
    }
    Element* e = find(target);
    if (!e) {
        elements_.push_back(Element{target, {}, paused});
        e = &elements_.back();
        target->retain();
    }
    action->retain();
    e->actions.push_back(Entry{action, false});
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Element& element, std::size_t index) {
    Entry& entry = element.actions[index];
    if (entry.removed) return;
    entry.removed = true;
    Action* a = entry.action;
    entry.action = nullptr;
    // Stopped actions drop their target; a composite that is in the middle
    // of a step sees this and runs nothing further.
    if (a->getTarget()) a->stop();
    a->release();
}

void ActionManager::removeAllActions() {
    for (auto& e : elements_)
        for (std::size_t i = 0; i < e.actions.size(); ++i) removeEntry(e, i);
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) removeEntry(*e, i);
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : elements_) {
        for (std::size_t i = 0; i < e.actions.size(); ++i) {
            if (!e.actions[i].removed && e.actions[i].action == action) {
                removeEntry(e, i);
                compact();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (!e->actions[i].removed && e->actions[i].action->getTag() == tag) {
            removeEntry(*e, i);
            break;
        }
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    const Element* e = find(target);
    if (!e) return nullptr;
    for (auto& entry : e->actions)
        if (!entry.removed && entry.action->getTag() == tag) return entry.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    return static_cast<unsigned>(
        std::count_if(e->actions.begin(), e->actions.end(), [](const Entry& x) { return !x.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

void ActionManager::compact() {
    if (updating_ > 0) return;
    for (auto it = elements_.begin(); it != elements_.end();) {
        auto& acts = it->actions;
        acts.erase(std::remove_if(acts.begin(), acts.end(), [](const Entry& x) { return x.removed; }), acts.end());
        if (acts.empty()) {
            Node* target = it->target;
            it = elements_.erase(it);
            target->release();  // may free the node, which may touch this manager
            it = elements_.begin();  // restart: the release may have changed the list
        } else {
            ++it;
        }
    }
}

void ActionManager::update(float dt) {
    ++updating_;
    // Only what runs at the start of the tick is stepped: an action added by
    // a callback first steps on the next tick, as the scheduler does.
    struct Pending {
        Node* target;
        std::size_t count;
    };
    std::vector<Pending> pending;
    pending.reserve(elements_.size());
    for (auto& e : elements_) {
        e.target->retain();
        pending.push_back({e.target, e.actions.size()});
    }
    for (const Pending& p : pending) {
        // Entries are only erased outside an update, so indexes stay valid;
        // the element itself is looked up again because callbacks may add
        // elements and move the list.
        for (std::size_t i = 0; i < p.count; ++i) {
            Element* e = find(p.target);
            if (!e || e->paused) break;
            if (e->actions[i].removed) continue;
            Action* action = e->actions[i].action;
            action->retain();
            action->step(dt);
            e = find(p.target);
            if (e && !e->actions[i].removed && action->isDone()) {
                action->stop();
                e = find(p.target);
                if (e) removeEntry(*e, i);
            }
            action->release();
        }
    }
    --updating_;
    compact();
    for (const Pending& p : pending) p.target->release();
}

}  // namespace eng
