#pragma once

#include <string>

#include "frame/MiniGameBase.h"

// The least form of a later step layer that is not built yet, so that the
// hand-over into it is played and tested: the frame's chrome (home button,
// back key, heart counter), a background at (centre x, middle), z 0, and
// touches at the step priority, which it claims none of.
//
//   class HairCut1 : public InterimStep {
//   public:
//       bool init() override { return initInterim("comm_bg_fuzzy1.jpg"); }
//   };
class InterimStep : public MiniGameBase {
protected:
    bool initInterim(const std::string& backgroundPicture);
};
