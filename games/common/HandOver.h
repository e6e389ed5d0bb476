#pragma once

#include <functional>
#include <string>
#include <typeinfo>

#include "frame/MiniGameBase.h"

// The hand-over from one step layer to the next, in the old layer's place
// in the same scene.
//
//   void HairCut::addHeartOverHander() { HandOver::to<HairCut1>(this); }
//   // with data for the next layer, set before the swap:
//   HandOver::to<Makeup1>(this, [this](Makeup1* next) { next->setUserObject(model); });
//   HandOver::to<HairDye4>(this, [this](HairDye4* next) { next->setModelAndShow(model); });
//
// The next layer is allocated and initialised (it builds its first
// sub-step and plays its sounds at once); on success it is autoreleased,
// given its data, and the old layer leaves its parent with cleanup (its
// poll, actions and timers stop with it) while the new one takes its place
// at z 0; the old layer is then marked as leaving. The old layer is held
// for the whole hand-over, since its parent may own its last reference.
//
// Nothing happens when the old layer is already leaving (home was pressed,
// or it handed over before) or has no parent. When the next layer cannot be
// built it is freed, "<Step>: next step <Next> could not be built" is
// logged and the old layer goes home (not completed; stored hearts stay).
class HandOver {
public:
    HandOver() = delete;

    template <class Next>
    static Next* to(MiniGameBase* from, const std::function<void(Next*)>& before = {}) {
        if (!canLeave(from)) return nullptr;
        eng::RefGuard keep(from);
        Next* next = new Next();
        if (!next->init()) {
            failed(from, next, className(typeid(Next)));
            return nullptr;
        }
        next->autorelease();
        if (before) before(next);
        swap(from, next);
        return next;
    }

    // The class name a log line names a layer by, without namespaces of
    // the engine's own.
    static std::string className(const std::type_info& type);
    static std::string nameOf(const eng::Node* node);

private:
    static bool canLeave(const MiniGameBase* from);
    static void failed(MiniGameBase* from, eng::Node* next, const std::string& nextName);
    static void swap(MiniGameBase* from, eng::Node* next);
};
