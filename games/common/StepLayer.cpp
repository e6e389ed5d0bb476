/*
 * Runs a step layer from one sub-step to the next, holding the tool, its hidden brush and the busy
 * flag isToolMoving. startNextStep first tears down the old sub-step's sounds, particle, poll and
 * touch settings and then calls buildSubStep, so a case has to make its settings in there.
 * Automatic moves end in a numbered callback, and only the newest number may clear the flag.
 * toolRest ties moves and touches together: the moves that bring the tool in write it, and
 * returnTool reads it.
 */
#include "games/common/StepLayer.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "frame/MiniGameLayout.h"
#include "games/common/HandOver.h"

namespace {

// Orders the particle among the tool's own children, not among the layer's.
constexpr int kToolParticleZ = 8;

}  // namespace

StepLayer::~StepLayer() {
    releaseShapeSet();
    clearPollTests();
}

bool StepLayer::initStep(bool firstStep, const std::string& backgroundPicture, const std::string& music) {
    if (!initWithIsFirstStep(firstStep)) return false;
    if (!music.empty()) NQAudio::sound.playBackgroundMusic(music, -1.f);
    // startNextStep increments before it builds, so from 0 the first call reaches buildSubStep(1).
    stepIndex = 0;
    releaseShapeSet();
    background = GamePictures::sprite(backgroundPicture);
    background->setPosition(minigame::visible().centre());
    addChild(background, 0);
    return true;
}

void StepLayer::takeTouches(int priority) {
    finger_.clear();
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

// ---- The sub-step switch ------------------------------------------------

void StepLayer::startNextStep(bool withCover) {
    endSubStep();
    if (withCover) transitionInAction();
    // Set before buildSubStep so that the case has the last word: a noActionRunning in there would
    // be undone if the flag were set afterwards.
    isToolMoving = true;
    // A move still running from the old sub-step must not clear the flag.
    ++latestMove_;
    ++stepIndex;
    buildSubStep(stepIndex);
}

// Loops are ended through stopAllSounds, which is not limited to one key. The isSoundPlaying test
// keeps other sounds from being cut off when the loop is already silent.
void StepLayer::endSubStep() {
    // Left another way than by lifting the finger (the next-step button, a
    // step's own callback): nothing of it may go on sounding or polling.
    if (!loopSound.empty() && NQAudio::sound.isSoundPlaying(loopSound)) NQAudio::sound.stopAllSounds();
    endStampLoopSound();
    stopParticleSystem();
    stopPoll();
    // Has to come last: it empties loopSound and stampSound, and the checks above would then find
    // no key and leave a loop running.
    forgetTouchWork();
}

// Puts the per sub-step settings back to the defaults of their declarations. A new setting of that
// kind needs a line here too, or it leaks into the next sub-step. toolRest and targetsLeft are not
// reset and carry over.
void StepLayer::forgetTouchWork() {
    toolTakesTouches = false;
    toolWork = ToolWork::Drag;
    toolReturnTime = 0.25f;
    loopSound.clear();
    particleWhileHeld = false;
    stampSound.clear();
    stampSoundEveryStamp = false;
    particlePerStamp = true;
    stampSoundLoops = false;
    releaseStopsParticle = true;
    returnLeavesToolFree = false;
    rubbed_ = nullptr;
    revealed_ = nullptr;
    rubFades_ = true;
    warnedBrush_ = false;
    passSound.clear();
    clearPollTests();
}

void StepLayer::noActionRunning() { isToolMoving = false; }

void StepLayer::goHomeUnfinished() {
    // Nothing of the sub-step may take touches meanwhile.
    forgetTouchWork();
    // Deferred even with a zero delay, so that the running buildSubStep or init returns before the
    // layer is left.
    scheduleOnce(eng::scheduleSelector(&StepLayer::goHomeNow), 0.f);
}

void StepLayer::goHomeNow(float) { gobackMain(); }

// ---- Heart flow -----------------------------------------------------------

void StepLayer::manualNextStepHander() {
    setManualNextStepVisible(false, true);
    startNextStep(true);
}

void StepLayer::playPraise() { NQAudio::sound.play("Choose:choose_002"); }

// From 2 the calls give false (1 left), true (0 left), then false again, because wasLeft no longer
// holds once the count is at 0 or below.
bool StepLayer::countTargetDown() {
    const bool wasLeft = targetsLeft > 0;
    --targetsLeft;
    return wasLeft && targetsLeft <= 0;
}

// ---- What the sub-step does with touches ----------------------------------

void StepLayer::useToolToDrag() {
    toolTakesTouches = true;
    toolWork = ToolWork::Drag;
}

void StepLayer::useToolToPaint(const std::string& sound, bool everyStamp) {
    toolTakesTouches = true;
    toolWork = ToolWork::Paint;
    stampSound = sound;
    stampSoundEveryStamp = everyStamp;
}

void StepLayer::useToolToErase(const std::string& sound, bool everyStamp) {
    toolTakesTouches = true;
    toolWork = ToolWork::Erase;
    stampSound = sound;
    stampSoundEveryStamp = everyStamp;
}

// Both pictures are kept as plain pointers without a retain, so they must stay alive until
// forgetTouchWork drops them.
void StepLayer::useToolToRub(eng::Sprite* rubbed, eng::Sprite* revealed, bool fadeRubbed) {
    toolTakesTouches = true;
    toolWork = ToolWork::Rub;
    rubbed_ = rubbed;
    revealed_ = revealed;
    rubFades_ = fadeRubbed;
}

void StepLayer::holdSound(const std::string& key, bool withParticle) {
    loopSound = key;
    particleWhileHeld = withParticle;
}

// ---- The tool ---------------------------------------------------------------

eng::Sprite* StepLayer::makeTool(const std::string& picture, int z, eng::Node* parent) {
    removeTool();
    eng::Sprite* sprite = GamePictures::sprite(picture);
    (parent ? parent : this)->addChild(sprite, z);
    tool = sprite;
    // As a child of the tool the brush follows its moves, and its position is a point in the
    // tool's own space.
    brush = GamePictures::sprite("comm_brush.png");
    brush->setVisible(false);
    sprite->addChild(brush);
    return sprite;
}

// Unlike makeTool this leaves the former tool in the tree; call removeTool first if it has to go.
// A null node without a brush just clears both fields.
void StepLayer::useAsTool(eng::Node* node, eng::Sprite* toolBrush) {
    tool = node;
    brush = toolBrush;
    if (brush || !node) return;
    brush = GamePictures::sprite("comm_brush.png");
    brush->setVisible(false);
    node->addChild(brush);
}

void StepLayer::setBrush(const eng::Vec2& hotSpot, float scale) {
    if (!brush) return;
    brush->setPosition(hotSpot);
    brush->setScale(scale);
}

// Both pointers go together, because a brush made here is a child of the tool and may not outlive
// it.
void StepLayer::removeTool() {
    if (tool) tool->removeFromParentAndCleanup(true);
    tool = nullptr;
    brush = nullptr;
}

void StepLayer::setToolPicture(const std::string& picture) {
    // A tool that is no sprite, such as an armature given to useAsTool, is left as it is.
    auto* sprite = dynamic_cast<eng::Sprite*>(tool);
    if (!sprite) return;
    eng::Texture* texture = eng::TextureCache::getInstance().addImage(picture);
    if (!texture) {
        eng::engineLog("%s: no picture %s for the tool", HandOver::nameOf(this).c_str(), picture.c_str());
        return;
    }
    sprite->setTexture(texture);
    // The rect follows the new texture, so a picture of another size shows whole: 200 x 80 pixels
    // give (0, 0, 200, 80).
    sprite->setTextureRect(eng::Rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                                     static_cast<float>(texture->getPixelsHigh())));
}

eng::ParticleSystem* StepLayer::addToolParticle(const std::string& file, const eng::Vec2& offset,
                                                const char* texture) {
    if (!tool) return nullptr;
    eng::ParticleSystem* particle = createParticleSystem(file.c_str(), texture);
    if (!particle) return nullptr;
    // The brush position is read once, so setBrush must come first. A hot spot of (60, 10) with an
    // offset of (0, 45) puts the particle at (60, 55).
    particle->setPosition((brush ? brush->getPosition() : eng::Vec2()) + offset);
    tool->addChild(particle, kToolParticleZ);
    return particle;
}

eng::ParticleSystem* StepLayer::playParticleAt(const std::string& file, eng::Node* parent, const eng::Vec2& at,
                                              int z) {
    if (!parent) return nullptr;
    eng::ParticleSystem* particle = createParticleSystem(file.c_str(), nullptr);
    if (!particle) return nullptr;
    particle->setPosition(at);
    parent->addChild(particle, z);
    playParticleSystem();
    return particle;
}

// ---- Automatic moves and the busy flag --------------------------------------

eng::TimedAction* StepLayer::moveEnd() {
    // Takes the flag and a new number when the move is built, so call this only for a move that is
    // run at once.
    isToolMoving = true;
    return eng::CallFuncO::create(this, &StepLayer::moveEnded, eng::Integer::create(++latestMove_));
}

// If a return got number 3 and a later slide-in number 4, the callback carrying 3 changes nothing
// and the one carrying 4 clears the flag.
void StepLayer::moveEnded(eng::Ref* number) {
    const auto* n = dynamic_cast<const eng::Integer*>(number);
    // A later move (or a sub-step change) owns the flag now.
    if (n && n->value() == latestMove_) noActionRunning();
}

void StepLayer::runToolMove(eng::Node* node, eng::TimedAction* move) {
    if (!node) {
        // Without a node no callback will ever come, so the flag is cleared here; otherwise
        // touches would stay blocked. The moves below do the same when there is no tool.
        noActionRunning();
        return;
    }
    node->runAction(eng::Sequence::create(move, moveEnd()));
}

void StepLayer::slideToolIn(float duration) {
    if (!tool) {
        noActionRunning();
        return;
    }
    const minigame::Visible v = minigame::visible();
    const eng::Size size = tool->boundingBox().size;
    // With right 960, middle 320, a visible height of 640 and a tool 100 wide, y is 480, the start
    // x is 1060 and the rest x is 910.
    const float y = v.middle() + v.size.height / 4.f;
    tool->setPosition(v.right() + size.width, y);
    toolRest = eng::Vec2(v.right() - size.width / 2.f, y);
    tool->stopAllActions();
    runToolMove(tool, eng::MoveTo::create(duration, toolRest));
}

void StepLayer::moveToolTo(const eng::Vec2& rest, float duration, float delay, bool easeBackOut) {
    toolRest = rest;
    if (!tool) {
        noActionRunning();
        return;
    }
    eng::TimedAction* move = eng::MoveTo::create(duration, rest);
    if (easeBackOut) move = eng::EaseBackOut::create(move);
    // The wait is part of the move, so the busy flag covers it too. It is added after the easing,
    // which therefore shapes only the motion.
    if (delay > 0.f) move = eng::Sequence::create(eng::DelayTime::create(delay), move);
    tool->stopAllActions();
    runToolMove(tool, move);
}

void StepLayer::slideToolUp(const eng::Vec2& rest, float duration, float delay) {
    toolRest = rest;
    slideNodeUp(tool, rest, duration, delay);
}

void StepLayer::slideNodeUp(eng::Node* node, const eng::Vec2& rest, float duration, float delay) {
    if (!node) {
        noActionRunning();
        return;
    }
    // One full height below the visible edge hides the node wherever its anchor lies within it.
    node->setPosition(rest.x, minigame::visible().origin.y - node->boundingBox().size.height);
    eng::TimedAction* move = eng::MoveTo::create(duration, rest);
    if (delay > 0.f) move = eng::Sequence::create(eng::DelayTime::create(delay), move);
    node->stopAllActions();
    runToolMove(node, move);
}

void StepLayer::returnTool() {
    if (!tool) return;
    // A stopped move never reaches its callback, so the locked return below brings a moveEnd of
    // its own.
    tool->stopAllActions();
    if (returnLeavesToolFree) tool->runAction(eng::MoveTo::create(toolReturnTime, toolRest));
    else runToolMove(tool, eng::MoveTo::create(toolReturnTime, toolRest));
}

void StepLayer::endStampLoopSound() {
    if (stampSoundLoops && !stampSound.empty() && NQAudio::sound.isSoundPlaying(stampSound))
        NQAudio::sound.stopAllSounds();
}

void StepLayer::changeTool(const std::string& picture, const eng::Vec2& out, const eng::Vec2& rest,
                           const eng::Vec2& hotSpot, float brushScale, float each) {
    // The callback in the middle takes no arguments, so the new picture and brush values wait here
    // until swapToolPicture reads them.
    pendingChange_ = {picture, hotSpot, brushScale};
    toolRest = rest;
    if (!tool) {
        noActionRunning();
        return;
    }
    tool->stopAllActions();
    runToolMove(tool, eng::Sequence::create(eng::MoveTo::create(each, out),
                                            eng::CallFunc::create(this, &StepLayer::swapToolPicture),
                                            eng::MoveTo::create(each, rest)));
}

void StepLayer::changeToolWith(eng::SEL_CALLFUNC change, const eng::Vec2& out, const eng::Vec2& rest, float each) {
    toolRest = rest;
    if (!tool) {
        noActionRunning();
        return;
    }
    tool->stopAllActions();
    // The change runs on this layer after `each` seconds, with the tool at `out`. The flag stays
    // set for both halves, 1 second in all at the default 0.5.
    runToolMove(tool, eng::Sequence::create(eng::MoveTo::create(each, out), eng::CallFunc::create(this, change),
                                            eng::MoveTo::create(each, rest)));
}

// If the picture cannot be loaded the old one stays, while the brush still takes the new hot spot
// and scale.
void StepLayer::swapToolPicture() {
    setToolPicture(pendingChange_.picture);
    setBrush(pendingChange_.hotSpot, pendingChange_.brushScale);
}

void StepLayer::sendToolAway(const eng::Vec2& out, float duration) {
    // The fields are cleared before the node has left, so a makeTool right after this does not
    // remove it in mid-move. Any move stopped here no longer clears the busy flag; a new move or
    // noActionRunning has to.
    eng::Node* leaving = tool;
    tool = nullptr;
    brush = nullptr;
    if (!leaving) return;
    leaving->stopAllActions();
    leaving->runAction(eng::Sequence::create(eng::MoveTo::create(duration, out), eng::RemoveSelf::create()));
}
