/*
 * Keeps the rules for carrying two pieces onto a tray's two tips. A piece goes from free to held
 * in pickUp, then either to laid in layHeld or back to free in letGo. A tip's visibility is its
 * own state: hidden means taken. Tests are made in world space, because pieces and tips may have
 * different parents.
 */
#include "games/cleaning/TrayCarry.h"

#include "app/GamePictures.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"

eng::TimedAction* TrayCarry::addTray(eng::Node* layer, eng::Node* firstTip, float firstAt, eng::Node* secondTip,
                                     float secondAt) {
    const minigame::Visible v = minigame::visible();
    tray = GamePictures::sprite("ct_tray.png");
    const eng::Size size = tray->boundingBox().size;
    // A tray 400 high stands at y 220 above the visible bottom; the move at the end keeps this y.
    const float y = v.origin.y + size.height * 55.f / 100.f;
    // Half its width past the right edge hides it fully: 800 wide with the edge at 960 gives x
    // 1360.
    tray->setPosition(v.right() + size.width * 0.5f, y);
    layer->addChild(tray, 2);
    tips[0] = firstTip;
    tips[1] = secondTip;
    const float at[2] = {firstAt, secondAt};
    for (int i = 0; i < 2; ++i) {
        // A missing marker is skipped and the other still gets its place.
        if (!tips[i]) continue;
        tips[i]->setPosition(size.width * at[i], size.height * 52.f / 100.f);
        tray->addChild(tips[i], 1);
    }
    // For a tray 800 wide and a visible left edge of 0, the move ends at x 456.
    return eng::Sequence::create(eng::DelayTime::create(0.5f),
                                 eng::EaseBackOut::create(eng::MoveTo::create(0.5f, {v.origin.x + size.width * 57.f / 100.f, y})));
}

TrayCarry::Piece* TrayCarry::held() {
    for (Piece* piece : {&first, &second})
        if (piece->sprite && piece->state == kHeld) return piece;
    return nullptr;
}

// Does not look whether a piece is already held, so the caller asks held() first; otherwise both
// could be held at once. Where the boxes overlap, the first piece wins.
TrayCarry::Piece* TrayCarry::pickUp(const eng::Vec2& at) {
    for (Piece* piece : {&first, &second}) {
        if (!piece->sprite || piece->state != kFree || !worldBox(piece->sprite).containsPoint(at)) continue;
        // Still on its way home from an earlier release: it stops where it is.
        piece->sprite->stopAllActions();
        piece->state = kHeld;
        return piece;
    }
    return nullptr;
}

eng::Node* TrayCarry::layHeld() {
    Piece* piece = held();
    if (!piece) return nullptr;
    for (eng::Node* tip : tips) {
        if (!tip || !tip->isVisible()) continue;
        const eng::Vec2 at = worldPosition(tip);
        if (!worldBox(piece->sprite).containsPoint(at)) continue;
        tip->setVisible(false);
        piece->state = kLaid;
        const eng::Node* parent = piece->sprite->getParent();
        // The tip's world point is turned into the space of the piece's parent, since setPosition
        // works there.
        piece->sprite->setPosition(parent ? parent->convertToNodeSpace(at) : at);
        return tip;
    }
    return nullptr;
}

TrayCarry::Piece* TrayCarry::letGo() {
    // After a successful layHeld the piece is laid, no longer held, so this gives null and the
    // layer does not send it home.
    Piece* piece = held();
    if (piece) piece->state = kFree;
    return piece;
}

int TrayCarry::laid() const {
    return (first.sprite && first.state == kLaid ? 1 : 0) + (second.sprite && second.state == kLaid ? 1 : 0);
}

void TrayCarry::clear() {
    // An empty piece has no sprite, and held, pickUp and laid all pass over such a piece.
    first = {};
    second = {};
    tray = nullptr;
    tips[0] = tips[1] = nullptr;
}

eng::Vec2 TrayCarry::worldPosition(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

eng::Rect TrayCarry::worldBox(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    // A node's box is in its parent's space, so the parent's transform takes it to world space,
    // not the node's own.
    return parent ? parent->nodeToWorldTransform().apply(node->boundingBox()) : node->boundingBox();
}
