#pragma once

#include "engine/base/Geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// Two pieces (false eyelashes, eye pads) that the player carries one at a
// time from their places onto the two marked tips of a tray. A piece is
// free, held or laid; a laid piece stays on its tip for good. The layer
// moves the pieces and plays the sounds and hearts; this keeps the rules.
//
//   if (!carry.held()) { carry.pickUp(p); return; }        // nothing else on that move
//   carry.held()->sprite->setPosition(p);
//   if (eng::Node* tip = carry.layHeld()) heartAt(tip);    // one tip per piece
//   ...
//   if (TrayCarry::Piece* back = carry.letGo()) moveHome(back);
class TrayCarry {
public:
    enum State { kFree = 0, kHeld = 1, kLaid = 2 };

    struct Piece {
        eng::Sprite* sprite = nullptr;  // in the tree, not owned
        eng::Vec2 home;                 // world space
        int state = kFree;
    };

    Piece first;
    Piece second;
    // The tray's markers, in its order of testing; not owned.
    eng::Node* tips[2] = {nullptr, nullptr};

    // The piece held, or null.
    Piece* held();
    // The first free piece whose box holds the point (world space) becomes
    // held, its running moves stopped; null when none does. A laid piece is
    // never taken again.
    Piece* pickUp(const eng::Vec2& at);
    // The first visible tip whose world position lies in the held piece's
    // box takes it: the tip is hidden, the piece laid and placed on the
    // tip's world position. Testing stops at that tip, so a piece wide
    // enough to cover both still takes only one. Returns the tip, or null
    // when none (or nothing is held).
    eng::Node* layHeld();
    // The held piece becomes free again; returned so the layer can send it
    // home; null when nothing was held.
    Piece* letGo();
    // Pieces laid so far.
    int laid() const;
    // Forgets pictures and tips (when they leave the tree).
    void clear();

    static eng::Vec2 worldPosition(const eng::Node* node);
    static eng::Rect worldBox(const eng::Node* node);
};
