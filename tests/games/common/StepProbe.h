#pragma once

#include <string>
#include <vector>

#include "app/GamePictures.h"
#include "engine/actions/Actions.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "games/StepFixture.h"
#include "games/common/HandOver.h"
#include "games/common/StepLayer.h"

// What one sub-step of the probe does.
enum class Probe {
    Paint,  // paint "probe_shape.png" (100 x 80 at (200, 300)) with the tool
    Erase,  // erase the same picture, copied into eraseTexture
    Rub,    // rub "probe_shape.png" into a second copy
    Hold,   // drag the tool, a loop sound and the particle while held
    Still,  // nothing to touch
    Second, // the tool stays; a second one slides in for 1.0 s, holding the busy flag
};

// The layers a probe hands over to: one that builds, one whose init starts
// a call action on itself and then fails.
class ProbeNext : public MiniGameBase {
public:
    bool init() override { return initWithIsFirstStep(false); }
};

class ProbeBroken : public MiniGameBase {
public:
    static inline int alive = 0;
    ProbeBroken() { ++alive; }
    ~ProbeBroken() override { --alive; }
    bool init() override {
        initWithIsFirstStep(false);
        runAction(eng::Sequence::create(eng::DelayTime::create(5.f), eng::CallFunc::create(this, &ProbeBroken::late)));
        return false;
    }
    void late() {}
};

// A step of one sub-step per mechanism, in the order of its plan; past the
// plan it hands over to ProbeNext (or ProbeBroken). The tool "probe_tool.png"
// (60 x 60) slides in to rest at (738, 864), its brush "comm_brush.png" (a
// 40 x 40 circle) at its centre.
class ProbeStep : public StepLayer {
public:
    static constexpr float kPollTolerance = 0.05f;
    static inline const eng::Vec2 kShapeAt{200, 300};

    explicit ProbeStep(std::vector<Probe> plan, bool brokenNext = false) : plan_(std::move(plan)), brokenNext_(brokenNext) {}

    bool init() override {
        if (!initStep(false, "probe_bg.png")) return false;
        startNextStep(false);
        takeTouches();
        return true;
    }

    void addHeartOverHander() override {
        ++overs;
        if (advanceOnHeart) startNextStep(false);
    }

    // The next-step button's visibility when each sub-step was built.
    std::vector<bool> buttonShownAtBuild;
    int overs = 0;
    bool advanceOnHeart = true;
    eng::Sprite* rubbed = nullptr;
    eng::Sprite* revealed = nullptr;
    MiniGameBase* next = nullptr;
    eng::Sprite* second = nullptr;
    int moves = 0;

    using StepLayer::holdSound;
    using StepLayer::loopSound;
    using StepLayer::nextStepButton;
    using StepLayer::paintToShape;
    using StepLayer::showSuccess;
    using StepLayer::toolRest;

    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override {
        ++moves;
        StepLayer::toolMoved(p0, p1);
    }
    bool polling() const { return isScheduled(eng::scheduleSelector(&StepLayer::checkFinishTimer)); }

protected:
    void buildSubStep(int n) override {
        buttonShownAtBuild.push_back(nextStepButton->isVisible());
        if (n > static_cast<int>(plan_.size())) {
            if (brokenNext_) next = HandOver::to<ProbeBroken>(this);
            else next = HandOver::to<ProbeNext>(this);
            return;
        }
        const Probe what = plan_[static_cast<std::size_t>(n - 1)];
        if (what == Probe::Still) {
            removeTool();
            noActionRunning();
            return;
        }
        if (what == Probe::Second) {
            second = GamePictures::sprite("probe_tool.png");
            second->setPosition(900, 200);
            addChild(second, 88);
            runToolMove(second, eng::MoveTo::create(1.f, {700, 200}));
            return;
        }
        makeTool("probe_tool.png", 88);
        setBrush({30, 30}, 1.f);
        slideToolIn();
        switch (what) {
            case Probe::Paint:
                paintToShape("probe_shape.png", this, kShapeAt, 5);
                pollShape(kPollTolerance);
                useToolToPaint("Game4:game4_019");
                addToolParticle("done.plist");
                break;
            case Probe::Erase: {
                eng::Sprite* dirt = GamePictures::sprite("probe_shape.png");
                dirt->setPosition(50, 40);
                eraseFrom({dirt}, 100, 80, this, kShapeAt, 5);
                pollErase(kPollTolerance);
                useToolToErase();
                break;
            }
            case Probe::Rub:
                revealed = GamePictures::sprite("probe_shape.png");
                revealed->setPosition(kShapeAt);
                revealed->setOpacity(0);
                addChild(revealed, 4);
                rubbed = GamePictures::sprite("probe_shape.png");
                rubbed->setPosition(kShapeAt);
                addChild(rubbed, 5);
                useToolToRub(rubbed, revealed);
                break;
            case Probe::Hold:
                useToolToDrag();
                holdSound("Game7:game7_016", true);
                addToolParticle("done.plist");
                break;
            case Probe::Still:
            case Probe::Second:
                break;
        }
    }

private:
    std::vector<Probe> plan_;
    bool brokenNext_;
};

// The probe on a running scene over its own pictures: the tool, the
// shape (a 100 x 80 block, opaque but for a clear band on its left 10
// columns) and a background.
class StepProbeTest : public StepTest {
protected:
    static constexpr eng::Vec2 kToolRest{738, 864};

    void SetUp() override {
        StepTest::SetUp();
        writePicture("probe_tool.png", 60, 60, {90, 160, 220, 255});
        writePicture("probe_shape.png", 100, 80,
                     [](int x, int) { return x < 10 ? eng::Color4B(0, 0, 0, 0) : eng::Color4B(220, 60, 90, 255); });
        writePicture("probe_bg.png", 64, 96, {250, 240, 245, 255});
    }

    ProbeStep* probe(std::vector<Probe> plan, bool brokenNext = false) {
        ProbeStep* step = run(new ProbeStep(std::move(plan), brokenNext));
        startFrame = eng::Director::getInstance().getFrameCount();
        // The tool has slid in.
        runFor(1.05);
        return step;
    }
    // Frames since the probe started.
    long framesIn() const { return static_cast<long>(eng::Director::getInstance().getFrameCount() - startFrame); }
    std::uint64_t startFrame = 0;

    // Hearts flying or landed on the layer.
    static std::vector<eng::Node*> hearts(const eng::Node* layer) {
        std::vector<eng::Node*> out;
        for (eng::Node* c : layer->getChildren())
            if (c->getZOrder() == MiniGameBase::kHeartZ) out.push_back(c);
        return out;
    }
    // Stamps the whole shape straight through the layer's painting, in
    // rows 10 units apart.
    template <class Stroke>
    static void coverShape(Stroke stroke) {
        const eng::Vec2 corner = ProbeStep::kShapeAt - eng::Vec2(70, 60);
        for (float y = 0; y <= 120; y += 10) stroke(corner + eng::Vec2(0, y), corner + eng::Vec2(140, y));
    }
};
