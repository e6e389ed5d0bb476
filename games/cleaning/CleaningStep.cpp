/*
 * Turns one brush move into a stamped stroke, then into more water or less dirt. A subclass gives
 * the place and target through cleaningWork; StampLoop stamps strokeTexture with cleaningStamp as
 * its callback, and only after that is the stroke carried over to the picture being changed.
 */
#include "games/cleaning/CleaningStep.h"

#include "audio/NQAudio.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "games/cleaning/SprayBottle.h"
#include "games/common/ShapePaint.h"
#include "games/common/StampLoop.h"

void CleaningStep::drawRender(const eng::Vec2& previous, const eng::Vec2& current, bool spray) {
    if (!strokeTexture || !brush) return;
    const CleaningWork work = cleaningWork(spray);
    const eng::Vec2 p0 = work.space ? work.space->convertToNodeSpace(previous) : previous;
    const eng::Vec2 p1 = work.space ? work.space->convertToNodeSpace(current) : current;
    const StampLoop::Result r =
        StampLoop::stamp(p0, p1, brush, strokeTexture, work.area, [&] { cleaningStamp(spray, current); });
    // Without a new stamp strokeTexture is unchanged, so there is nothing to compose.
    if (r.stamps == 0) return;
    if (spray) {
        ShapePaint::recompose(strokeTexture, shapeSprite, paintTexture);
        return;
    }
    if (!work.wiped) return;
    eng::Sprite* strokes = strokeTexture->getSprite();
    // Each wiped pixel is multiplied by one minus the stroke's alpha: alpha 1 clears it, alpha 0
    // leaves it.
    strokes->setBlendFunc(kWipeBlend);
    strokes->setPosition(work.wipeCentre);
    work.wiped->begin();
    work.wiped->visitNode(strokes);
    work.wiped->end();
}

void CleaningStep::cleaningStamp(bool spray, const eng::Vec2&) {
    if (spray) SprayBottle::spray(tool);
    NQAudio::sound.play(spray ? "Game2:game2_002" : "Game2:game2_003");
}
