/*
 * Plays the closing scene of a game. The finished pictures are gathered under the model, which
 * moves into place, sets off the particle effect, celebrates and then hands control on. The whole
 * course is one action sequence on the model, so what its callbacks need is stored in members
 * first. Without a model the effect and the ending follow at once.
 */
#include <vector>

#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "frame/MiniGameLayout.h"
#include "games/common/StepLayer.h"

void StepLayer::showSuccess(const SuccessShow& show) {
    setSuccessEffect(show.effectFile, show.effectAtCentre, show.effectZ);
    successThen_ = show.then;
    randSuccessBg(background);
    if (!show.model) {
        playSuccessEffect();
        showSuccessOver();
        return;
    }
    // The caller collected the pictures; each is held while it changes
    // parent, since its parent may be its only owner.
    for (eng::Node* picture : show.pictures) {
        // The model cannot become its own child, and hanging one of its ancestors under it would
        // close a loop in the node tree.
        if (!picture || picture == show.model || picture->isAncestorOf(show.model)) continue;
        eng::RefGuard keep(picture);
        const eng::Node* parent = picture->getParent();
        // Read before the picture leaves its parent, then converted into the model's space, so
        // nothing jumps on screen. Only the position is converted, not scale or rotation.
        const eng::Vec2 world = parent ? parent->convertToWorldSpace(picture->getPosition()) : picture->getPosition();
        if (picture->getParent()) picture->removeFromParentAndCleanup(false);
        picture->setPosition(show.model->convertToNodeSpace(world));
        show.model->addChild(picture, picture->getZOrder());
    }
    show.model->setPosition(show.modelFrom);
    std::vector<eng::TimedAction*> steps = {eng::MoveTo::create(1.f, show.modelTo),
                                            eng::CallFunc::create(this, &StepLayer::playSuccessEffect)};
    // A given celebration replaces the pulses. Without one, two pulses give seven actions: the
    // move, the effect, four scalings and the ending.
    if (!show.celebration.empty()) steps.insert(steps.end(), show.celebration.begin(), show.celebration.end());
    for (int i = 0; show.celebration.empty() && i < show.pulses; ++i) {
        steps.push_back(eng::ScaleTo::create(show.pulseTime, show.pulseUp));
        steps.push_back(eng::ScaleTo::create(show.pulseTime, show.pulseDown));
    }
    steps.push_back(eng::CallFunc::create(this, &StepLayer::showSuccessOver));
    show.model->runAction(eng::Sequence::create(steps));
}

void StepLayer::setSuccessEffect(const std::string& file, bool atCentre, int z) {
    successEffect_ = file;
    successAtCentre_ = atCentre;
    successZ_ = z;
}

// The sound plays even when the effect could not be created.
void StepLayer::playSuccessEffect() {
    const minigame::Visible v = minigame::visible();
    if (eng::ParticleSystem* effect = eng::ParticleSystem::create(successEffect_)) {
        effect->setAutoRemoveOnFinish(true);
        effect->setPosition(successAtCentre_ ? v.centre() : eng::Vec2(v.centreX(), v.origin.y));
        addChild(effect, successZ_);
    }
    NQAudio::sound.play("Common:common_013");
}

void StepLayer::showSuccessOver() {
    // The follow-up is a member function pointer, so it is called on this layer; when null, the
    // game goes back to the main screen.
    if (successThen_) (this->*successThen_)();
    else gobackMain();
}
