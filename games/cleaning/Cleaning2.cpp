#include "games/cleaning/Cleaning2.h"

bool Cleaning2::init() {
    if (!initWithIsFirstStep(false)) return false;
    setTouchPriority(kStepTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}
