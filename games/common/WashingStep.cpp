/*
 * Builds the shared stages of washing hair by setting up the tool, the brush, the particles and
 * the poll that StepLayer then runs. Shampooing and lathering paint a shape and poll for it;
 * rinsing rubs one picture into another and queues no poll here. One tool is reused throughout,
 * its picture changed from bottle to hand to water cock, so the stages rely on the tool the
 * earlier ones left.
 */
#include "games/common/WashingStep.h"

#include "app/GamePictures.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"

eng::Sprite* WashingStep::shampooOnHand(const eng::Vec2& hotSpot, float brushScale, const std::string& stampSound) {
    const minigame::Visible v = minigame::visible();
    eng::Sprite* hand = GamePictures::sprite("ct_lHand.png");
    hand->setPosition(v.centreX(), hand->boundingBox().size.height / 2.f);
    addChild(hand, kHandZ);
    // In the layer's space, which fits because the shampoo is added to the layer too.
    const eng::Rect box = hand->boundingBox();
    // Tried before the tool is made, so a failure leaves only the hand on the layer.
    if (!paintToShape("ct_shampoo.png", this, {box.getMaxX() - 260.f, box.getMaxY() - 135.f}, kShampooZ))
        return nullptr;
    makeTool("ct_shampooBottle.png", kToolZ);
    slideToolIn();
    setBrush(hotSpot, brushScale);
    addToolParticle("gensui.plist");
    useToolToPaint(stampSound, true);
    pollShape(0.1f);
    return hand;
}

void WashingStep::changeToSmallHand() {
    setToolPicture("ct_sHand.png");
    slideToolIn();
}

bool WashingStep::lather(const std::string& froth, eng::Node* parent, const eng::Vec2& at, int z,
                         const std::string& stampSound) {
    addToolParticle("bubble_xitoufa.plist");
    if (!paintToShape(froth, parent, at, z)) return false;
    useToolToPaint(stampSound, true);
    pollShape(0.2f);
    return true;
}

void WashingStep::rinseUnderCock(float restY, const eng::Vec2& waterOffset, eng::Sprite* rubbed,
                                 eng::Sprite* revealed, const std::string& loopSound) {
    const minigame::Visible v = minigame::visible();
    useToolToRub(rubbed, revealed);
    holdSound(loopSound, true);
    if (!tool) {
        // With no tool there is no move whose end could report, so the step is told at once that
        // nothing is running.
        noActionRunning();
        return;
    }
    // The rest is taken with the hand's width, before it changes.
    const float w = tool->boundingBox().size.width;
    addToolParticle("water4shower.plist", waterOffset);
    // With the visible area from 0 to 640 and a hand 100 wide, the tool leaves to x 740, fully off
    // screen, and comes to rest at x 100.
    changeToolWith(eng::callFuncSelector(&WashingStep::changeToWaterCock),
                   {v.right() + w, v.middle() + v.size.height / 4.f}, {v.origin.x + w / 2.f + 50.f, restY});
}

void WashingStep::changeToWaterCock() {
    if (!tool) return;
    setToolPicture("ct_waterCock.png");
    const minigame::Visible v = minigame::visible();
    // Measured after the picture change, so this is the cock's size and not the hand's.
    const eng::Size cock = tool->boundingBox().size;
    // The centre lies a full height above the top edge, which keeps the cock out of sight until it
    // drops.
    tool->setPosition(v.origin.x + cock.width / 2.f + 50.f, v.top() + cock.height);
    // A brush 80 high is centred at y -20 and reaches from -60 to 20, so it slightly overlaps the
    // cock's mouth.
    if (brush) brush->setPosition(cock.width / 2.f, -brush->boundingBox().size.height / 4.f);
}
