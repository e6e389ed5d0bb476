#pragma once

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// Where a cleaning rag works: its brush at the middle of its top edge.
class RagBrush {
public:
    RagBrush() = delete;

    // The brush at the given scale, placed in the rag's space at (the rag's
    // w/2, the rag's h minus half the brush's h), both read now.
    static void placeOnTopEdge(eng::Node* rag, eng::Sprite* brush, float scale);
};
