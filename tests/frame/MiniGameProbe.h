/*
 * Replaces five of the base's handlers with ones that write a name and the director's time into
 * one list, which count() and at() then search. The handlers do not call the base's versions, so a
 * test sees when the base triggers them and nothing of what they would do. The using lines make
 * the base's members readable from tests.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/FinishCreate.h"
#include "frame/MiniGameBase.h"

// A step that records when its handlers run and shows the base's fields.
class ProbeStep : public MiniGameBase {
public:
    static ProbeStep* make(bool firstStep) {
        auto* step = new ProbeStep();
        // Has to be set before init(), which hands it on to the base.
        step->firstStep_ = firstStep;
        return eng::finishCreate(step, step->init());
    }
    bool init() override { return initWithIsFirstStep(firstStep_); }

    void cameraHander() override { note("camera"); }
    void manualNextStepHander() override { note("next"); }
    void playStepOverSound() override { note("praise"); }
    void addHeartOverHander() override { note("over"); }
    void transitionInActionOver() override { note("transition"); }

    int count(const std::string& what) const {
        int n = 0;
        for (const auto& c : calls) n += c.first == what;
        return n;
    }
    // Seconds since the director started, at the first call of that kind.
    double at(const std::string& what) const {
        for (const auto& c : calls)
            if (c.first == what) return c.second;
        // A negative time marks a handler that never ran; a test that checks only an upper bound
        // would accept it.
        return -1.0;
    }

    using MiniGameBase::buttonMenu;
    using MiniGameBase::cameraButton;
    using MiniGameBase::heartCountLabel;
    using MiniGameBase::heartFrame;
    using MiniGameBase::isFirstStep;
    using MiniGameBase::isNextChangedToHome;
    using MiniGameBase::isSuccessOver;
    using MiniGameBase::nextStepButton;

    std::vector<std::pair<std::string, double>> calls;

private:
    void note(const char* what) { calls.emplace_back(what, eng::Director::getInstance().getTotalTime()); }
    bool firstStep_ = true;
};
