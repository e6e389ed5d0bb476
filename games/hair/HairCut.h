#pragma once

#include "games/hair/CapeLayer.h"

// The hair cut's first step: the customer with her long hair and the cape
// to put on her; one heart, then the washing.
class HairCut : public CapeLayer {
public:
    HairCut() : CapeLayer({"Game4:game4_019", 1.5f, {5.f, -30.f}, 0.5f}) {}

    bool init() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;
};
