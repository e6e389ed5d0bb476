#pragma once

namespace eng {
class Node;
}

// Switches a sprite between the grey program and the normal one. Node kinds
// without a program of their own are left alone (with a log line).
class ColorUtils {
public:
    ColorUtils() = delete;

    static void AddColorGray(eng::Node* node);
    static void RemoveColorGray(eng::Node* node);
};
