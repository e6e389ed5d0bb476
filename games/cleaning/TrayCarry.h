#pragma once

#include "engine/base/Geometry.h"

namespace eng {
class Node;
class Sprite;
class TimedAction;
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
    // The tray and its markers, in their order of testing; not owned.
    eng::Sprite* tray = nullptr;
    eng::Node* tips[2] = {nullptr, nullptr};

    // "ct_tray.png" beyond the right edge at 55 % of its height above the
    // bottom (z 2 on the layer), with the two markers (z 1) at the given
    // shares of its width and at 52 % of its height; returns the move that
    // brings it in to 57 % of its width from the left edge: a wait of
    // 0.5 s, then 0.5 s eased back-out. The layer runs it.
    eng::TimedAction* addTray(eng::Node* layer, eng::Node* firstTip, float firstAt, eng::Node* secondTip,
                              float secondAt);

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
