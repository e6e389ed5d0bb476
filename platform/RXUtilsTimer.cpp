/*
 * Puts off the delivery of RXUtils' pending callback to the scheduler: start registers onTimer,
 * which runs once and delivers.
 */
#include "platform/RXUtilsTimer.h"

#include "engine/director/Director.h"
#include "platform/RXUtils.h"

void RXUtilsTimer::start() {
    eng::Director::getInstance().getScheduler().schedule(eng::scheduleSelector(&RXUtilsTimer::onTimer), this, 0.f,
                                                         false);
}

void RXUtilsTimer::onTimer(float) {
    // Unscheduled before the delivery, so that a start() made by the listener during it stays
    // scheduled.
    eng::Director::getInstance().getScheduler().unschedule(eng::scheduleSelector(&RXUtilsTimer::onTimer), this);
    RXUtils::deliverPendingCallback();
}

void RXUtilsTimer::onActionCallback(int, const char*) {}
