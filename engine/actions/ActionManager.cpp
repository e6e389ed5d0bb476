#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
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
    std::vector<Node*> targets;
    targets.reserve(elements_.size());
    for (auto& e : elements_) {
        e.target->retain();
        targets.push_back(e.target);
    }
    for (Node* target : targets) {
        // Look the element up again each time: callbacks may add or remove.
        for (std::size_t i = 0;; ++i) {
            Element* e = find(target);
            if (!e || e->paused || i >= e->actions.size()) break;
            if (e->actions[i].removed) continue;
            Action* action = e->actions[i].action;
            action->retain();
            action->step(dt);
            e = find(target);
            if (e && i < e->actions.size() && !e->actions[i].removed && e->actions[i].action == action &&
                action->isDone()) {
                action->stop();
                e = find(target);
                if (e && i < e->actions.size() && e->actions[i].action == action) removeEntry(*e, i);
            }
            action->release();
        }
    }
    --updating_;
    compact();
    for (Node* target : targets) target->release();
}

}  // namespace eng
