/*
 * Paints on and erases from a picture lying on a model, with a brush the player either lifts or
 * drags out of the colour panel. paintOnModel or eraseOnModel sets the canvas, the texture and
 * paintRect first, since both stroke paths depend on them. Strokes arrive as world points from
 * toolMoved or the panel's drag callback, are converted into the canvas's space and go through
 * StampLoop. Painting gathers stamps in a stroke texture and recomposes the visible one, while
 * erasing stamps the visible texture directly. Letting go of the colour brush ends in
 * resetColorTool on both routes.
 */
#include "games/common/ColourPanelStep.h"

#include "app/GamePictures.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/ColorsDragSprite.h"
#include "frame/MiniGameLayout.h"
#include "games/common/HandOver.h"
#include "games/common/StampLoop.h"

eng::Vec2 ColourPanelStep::colourBrushRestPoint() {
    const minigame::Visible v = minigame::visible();
    // The visible origin is added so the point holds when the visible area doesn't start at zero:
    // 640 x 960 from (0, 0) gives (448, 240).
    return {v.origin.x + 0.7f * v.size.width, v.origin.y + 0.25f * v.size.height};
}

eng::Vec2 ColourPanelStep::toCanvas(const eng::Vec2& world) const {
    // Without a canvas the world point is passed on unchanged.
    return canvas ? canvas->convertToNodeSpace(world) : world;
}

// ---- The painted layer --------------------------------------------------------

bool ColourPanelStep::paintOnModel(eng::Node* model, const std::string& picture, const eng::BlendFunc& blend,
                                   const eng::Vec2& anchor, int z, int tag) {
    canvas = model;
    // The layers painted before stay on the model; this sub-step's is new.
    paintTexture = nullptr;
    if (!model || !paintToShape(picture, model, anchor, z, blend)) return false;
    paintTexture->setTag(tag);
    paintRect = paintTexture->textureRectInParent();
    return true;
}

bool ColourPanelStep::eraseOnModel(eng::Node* model, const std::string& picture, const eng::Vec2& at, int z) {
    canvas = model;
    eraseTexture = nullptr;
    eng::Sprite* dirt = GamePictures::sprite(picture);
    const eng::Size size = dirt->boundingBox().size;
    // Half the size puts the picture's lower left corner on the texture's origin: 200 x 120 is
    // drawn at (100, 60) and fills the texture exactly.
    dirt->setPosition(size.width / 2.f, size.height / 2.f);
    if (!model ||
        !eraseFrom({dirt}, static_cast<int>(size.width), static_cast<int>(size.height), model, at, z))
        return false;
    paintRect = eraseTexture->textureRectInParent();
    return true;
}

void ColourPanelStep::finishGloss() {
    if (!shapeSprite || !paintTexture) return;
    // The masking blend would multiply the shape by the cleared texture's zero alpha and leave
    // nothing, so it is replaced before the shape is drawn without any strokes.
    shapeSprite->setBlendFunc(kGlossFinish);
    paintTexture->beginWithClear(0, 0, 0, 0);
    paintTexture->visitNode(shapeSprite);
    paintTexture->end();
}

// ---- Stamping -------------------------------------------------------------------

void ColourPanelStep::drawRender(eng::Sprite* stamp, const eng::Vec2& from, const eng::Vec2& to) {
    // Runs ahead of the checks below, so even a move too short to stamp hides the panel.
    if (panelHidesWhilePainting && colourPanel) colourPanel->setCurVisible(false);
    if (!stamp || !strokeTexture) return;
    const StampLoop::Result r =
        StampLoop::stamp(toCanvas(from), toCanvas(to), stamp, strokeTexture, paintRect, [this] { onStamp(); },
                         [this] { onStampMissed(); });
    // Without a new stamp the strokes are unchanged, so the recomposing pass is skipped.
    if (r.stamps > 0) recomposePaint();
}

void ColourPanelStep::eraser(const eng::Vec2& from, const eng::Vec2& to) {
    if (!brush || !eraseTexture) return;
    // Set on every call because it belongs to the sprite, not to the stamping pass. No recompose
    // follows, as the stamps go straight into the texture on the model.
    brush->setBlendFunc(kEraseBlend);
    StampLoop::stamp(toCanvas(from), toCanvas(to), brush, eraseTexture, paintRect, [this] { onStamp(); },
                     [this] { onStampMissed(); });
}

void ColourPanelStep::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    switch (toolWork) {
        case ToolWork::Paint:
            drawRender(brush, p0, p1);
            break;
        case ToolWork::Erase:
            eraser(p0, p1);
            break;
        default:
            StepLayer::toolMoved(p0, p1);
            break;
    }
}

// ---- The colour panel and its brush ---------------------------------------------

bool ColourPanelStep::showColourPanel(ColorsType type, int brushZ) {
    // The old pair goes first, so a failure below leaves the layer with no panel and both pointers
    // null.
    removeColourPanel();
    ColorsOption* panel = ColorsOption::createWithColorsType(type);
    ColorsDragSprite* pen = panel ? panel->getColorBrushTool() : nullptr;
    if (!pen) {
        eng::engineLog("%s: no colour panel of kind %d in sub-step %d", HandOver::nameOf(this).c_str(),
                       static_cast<int>(type), stepIndex);
        noActionRunning();
        return false;
    }
    panel->delegate = this;
    addChild(panel, kColourPanelZ);
    panel->showOption(0.5f);
    colourPanel = panel;

    pen->stopAllActions();
    addChild(pen, brushZ);
    colourBrush = pen;
    // Two sprites are involved: the pen is what moves, its paint sprite is what gets stamped.
    useAsTool(pen, pen->getPaint());
    useToolToPaint();
    // Every call overwrites the rest, so a step with a rest of its own must set it after this one.
    colourBrushRest = colourBrushRestPoint();
    slideToolUp(colourBrushRest, kColourBrushSlideIn);
    return true;
}

void ColourPanelStep::removeColourPanel() {
    // The tool is let go before its node leaves the layer, so the base keeps no pointer to a
    // removed brush. A different tool in use is left alone.
    if (tool && tool == colourBrush) useAsTool(nullptr, nullptr);
    if (colourBrush) colourBrush->removeFromParentAndCleanup(true);
    if (colourPanel) colourPanel->removeFromParentAndCleanup(true);
    colourBrush = nullptr;
    colourPanel = nullptr;
}

void ColourPanelStep::resetColorTool() {
    if (panelHidesWhilePainting && colourPanel) colourPanel->setCurVisible(true);
    if (!colourBrush) return;
    // A slide or an earlier return still running would pull the brush against the new move.
    colourBrush->stopAllActions();
    runToolMove(colourBrush, eng::MoveTo::create(kToolReturn, colourBrushRest));
}

void ColourPanelStep::callBackForColorDraging(eng::Vec2 from, eng::Vec2 to) {
    // Stamps the colour brush's paint whatever the current tool or its work is, because the drag
    // comes from the panel and not from toolMoved.
    if (colourBrush) drawRender(colourBrush->getPaint(), from, to);
}

void ColourPanelStep::callBackForColorDraged() { resetColorTool(); }

bool ColourPanelStep::touchBegan(eng::Touch* touch) {
    // A panel of the layer (colours, or a step's patterns) moving its tool.
    for (eng::Node* child : getChildren()) {
        const auto* panel = dynamic_cast<const OptionPanel*>(child);
        if (panel && panel->isFollowingTouch()) return false;
    }
    return StepLayer::touchBegan(touch);
}

void ColourPanelStep::releaseTouch(const eng::Vec2&) {
    // The colour brush has its own rest and may have to bring the panel back, so it doesn't take
    // the general return below.
    if (tool && tool == colourBrush) {
        resetColorTool();
        return;
    }
    toolReturnTime = kToolReturn;
    returnTool();
}
