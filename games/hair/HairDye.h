#pragma once

#include "games/hair/CapeLayer.h"

// The hair dye's first step: the customer and the cape to put on her; one
// heart, then the washing.
class HairDye : public CapeLayer {
public:
    HairDye() : CapeLayer({"Game8:game8_023", 0.5f, {3.f, -52.f}, 0.5f}) {}

    bool init() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;
};
