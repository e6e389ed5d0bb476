/*
 * Checks how layers take part in touch dispatch: when they register, who is asked first, who hides
 * a touch from whom, and what happens when a layer leaves the tree in the middle of a call.
 * Recording layers write each begin and end into a journal, and the tests feed taps straight into
 * the director's dispatcher and compare the order. A layer registers on entering the running tree
 * with touch enabled and unregisters on leaving it or on being disabled. The parameterised test at
 * the end runs the same removal once during the begin and once during the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"

using namespace eng;

namespace {

using Journal = std::vector<std::string>;

// A layer with a scripted answer: claimIf decides when it is set, otherwise the fixed flag does.
// Hooks run after the journal entry, so an entry exists even if the hook takes the layer out of
// the tree.
class Recording : public Layer {
public:
    static Recording* create(std::string name, Journal* journal, int* deaths = nullptr) {
        auto* l = new Recording(std::move(name), journal, deaths);
        l->init();
        l->autorelease();
        return l;
    }
    Recording(std::string name, Journal* journal, int* deaths) : journal_(journal), deaths_(deaths) {
        setName(std::move(name));
    }
    ~Recording() override {
        if (deaths_) ++*deaths_;
    }
    bool touchBegan(Touch* t) override {
        journal_->push_back(getName() + " began");
        // The answer is worked out before the hook runs and kept in a local, so after the hook
        // nothing more is read from the layer.
        bool claim = claimIf ? claimIf(t) : claims;
        if (onBegan) onBegan();
        return claim;
    }
    void touchEnded(Touch*) override {
        journal_->push_back(getName() + " ended");
        if (onEnded) onEnded();
    }
    bool claims = true;
    std::function<bool(Touch*)> claimIf;
    std::function<void()> onBegan;
    std::function<void()> onEnded;

private:
    Journal* journal_;
    int* deaths_;
};

// A modal pop-up: registers at -129 itself and claims every touch.
class PopUp : public Recording {
public:
    static PopUp* create(Journal* journal) {
        auto* l = new PopUp(journal);
        l->init();
        l->autorelease();
        return l;
    }
    explicit PopUp(Journal* journal) : Recording("popup", journal, nullptr) {}
    // Replaces the layer's own registration, so the priority and swallowing given here hold
    // whatever the layer's setters say.
    void registerWithTouchDispatcher() override {
        Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, -129, true);
    }
};

class LayerTouch : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        Director::getInstance().tick(1.f / 60.f);
    }
    void TearDown() override { Director::getInstance().reset(); }
    static TouchDispatcher& dispatcher() { return Director::getInstance().getTouchDispatcher(); }
    // A begin and an end at one spot with no move between them. The end reaches a layer only if it
    // claimed the begin.
    static void tap(int id, Vec2 at) {
        dispatcher().touchBegan(id, at);
        dispatcher().touchEnded(id, at);
    }
    Scene* scene = nullptr;
    Journal journal;  // outlives the layers, which go in TearDown
};

TEST_F(LayerTouch, APopUpsOwnMenuSeesTheTouchBeforeThePopUp) {
    Recording* game = Recording::create("game", &journal);
    game->setTouchPriority(1);
    // Touch is switched on before the layer joins the scene, so the registration happens on
    // entering.
    game->setTouchEnabled(true);
    scene->addChild(game);

    PopUp* popup = PopUp::create(&journal);
    popup->setTouchEnabled(true);
    Recording* menu = Recording::create("menu", &journal);
    // The same priority as the pop-up. Among equals the later registered is asked first, which is
    // why the menu, entering after its parent, comes before it.
    menu->setTouchPriority(-129);
    menu->setTouchEnabled(true);
    // Claims the left part only: the tap at x = 50 is taken by the menu, while the one at x = 500
    // is declined and passes on to the pop-up.
    menu->claimIf = [](Touch* t) { return t->getLocation().x < 100; };
    popup->addChild(menu);
    scene->addChild(popup);  // the pop-up registers, then its menu

    tap(1, {50, 50});
    EXPECT_EQ(journal, (Journal{"menu began", "menu ended"}));
    journal.clear();
    tap(2, {500, 50});
    EXPECT_EQ(journal, (Journal{"menu began", "popup began", "popup ended"})) << "nothing under the pop-up";

    journal.clear();
    popup->removeFromParent();
    tap(3, {500, 50});
    // Removing the pop-up takes its menu out too, so the game layer at priority 1 is reached at
    // last.
    EXPECT_EQ(journal, (Journal{"game began", "game ended"}));
}

TEST_F(LayerTouch, LayersTakeTouchesOnlyWhileInTheRunningTree) {
    Recording* l = Recording::create("l", &journal);
    l->setTouchEnabled(true);
    EXPECT_FALSE(dispatcher().hasDelegate(l)) << "not before it enters";
    scene->addChild(l);
    EXPECT_TRUE(dispatcher().hasDelegate(l));
    l->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher().hasDelegate(l));
    // Switched on again so that the removal below has a registration to undo.
    l->setTouchEnabled(true);
    l->retain();
    l->removeFromParent();
    EXPECT_FALSE(dispatcher().hasDelegate(l));
    l->release();
}

TEST_F(LayerTouch, PriorityAndSwallowChangesWhileRunningTakeEffect) {
    Recording* a = Recording::create("a", &journal);
    Recording* b = Recording::create("b", &journal);
    a->setTouchEnabled(true);
    b->setTouchEnabled(true);
    a->setTouchPriority(5);
    scene->addChild(a);
    scene->addChild(b);
    tap(1, {0, 0});
    // The layer at 5 comes after the one left at its default priority. That one claims and
    // swallows, so the other hears nothing.
    EXPECT_EQ(journal, (Journal{"b began", "b ended"}));

    journal.clear();
    // Moving from 5 to -5 puts this layer in front without its leaving the tree, and now it
    // swallows the touch.
    a->setTouchPriority(-5);
    tap(2, {0, 0});
    EXPECT_EQ(journal, (Journal{"a began", "a ended"}));

    journal.clear();
    a->setSwallowsTouches(false);
    tap(3, {0, 0});
    // Without swallowing, both claim the touch. Its end then goes to both, in the same order as
    // the begin.
    EXPECT_EQ(journal, (Journal{"a began", "b began", "a ended", "b ended"}));
}

// The phase of the touch in which the step layer takes itself out.
enum class When { Began, Ended };

class LayerTouchLifetime : public LayerTouch, public ::testing::WithParamInterface<When> {};

// A step layer that, on a touch, takes itself and its holder out of the tree:
// both go while the dispatcher is still calling into the layer.
TEST_P(LayerTouchLifetime, ADelegateRemovesItselfAndItsParentMidTouch) {
    int deaths = 0;
    Recording* holder = Recording::create("holder", &journal, &deaths);
    Recording* step = Recording::create("step", &journal, &deaths);
    Recording* below = Recording::create("below", &journal, &deaths);
    below->setTouchEnabled(true);
    below->setTouchPriority(3);
    step->setTouchEnabled(true);
    holder->addChild(step);
    scene->addChild(holder);
    scene->addChild(below);
    Director::getInstance().tick(1.f / 60.f);  // only the tree holds them now

    // One handler serves both phases. The tag is set after both removals, so it writes to a layer
    // that no parent holds any more.
    auto leave = [&, step, holder] {
        step->removeFromParent();
        holder->removeFromParent();
        step->setTag(7);  // still alive until the dispatch lets go
    };
    if (GetParam() == When::Began) step->onBegan = leave;
    else step->onEnded = leave;

    tap(1, {0, 0});
    // Checked right after the tap: the holder and the step are both freed by then, not at some
    // later tick.
    EXPECT_EQ(deaths, 2);
    EXPECT_FALSE(dispatcher().hasDelegate(step));
    // Only the layer below is still registered, so the removal made during the dispatch has been
    // carried out.
    EXPECT_EQ(dispatcher().delegateCount(), 1u);
    // It claimed and swallowed; once gone before the end it hears no end.
    if (GetParam() == When::Began) EXPECT_EQ(journal, (Journal{"step began"}));
    else EXPECT_EQ(journal, (Journal{"step began", "step ended"}));

    journal.clear();
    tap(2, {0, 0});
    // In the first tap this layer was hidden by the swallowing step. With the step gone, the next
    // touch reaches it.
    EXPECT_EQ(journal, (Journal{"below began", "below ended"}));
}

// The name generator puts the phase into the test name, so a failure reads as Began or Ended
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Phase, LayerTouchLifetime, ::testing::Values(When::Began, When::Ended),
                         [](const ::testing::TestParamInfo<When>& p) {
                             return p.param == When::Began ? "Began" : "Ended";
                         });

}  // namespace
