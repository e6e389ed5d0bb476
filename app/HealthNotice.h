#pragma once

#include <string>

#include "engine/base/Color.h"

namespace eng {
class Node;
class SystemFontLabel;
}  // namespace eng

// The four-line health notice near the bottom of the title scene and the
// hub, shown on every channel but "HUAWEI".
class HealthNotice {
public:
    HealthNotice() = delete;

    static constexpr int kZOrder = 999999;
    static constexpr float kBottomMargin = 100.f;

    static bool isShownOnThisChannel();
    static std::string text();
    // Scales with the design height: 19.8 at 1152.
    static float fontSize();

    // Adds the notice to the layer unless the channel shows none; the label
    // added, or null.
    static eng::SystemFontLabel* addTo(eng::Node* layer, const eng::Color3B& color);
};
