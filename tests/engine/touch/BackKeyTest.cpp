/*
 * Checks which layers hear the back key, in what order, and what happens when a handler changes
 * the layers during the key. A press enters through the director and reaches the enabled layers of
 * the running scene, each of which writes its name into a shared journal. The tests compare that
 * journal with the expected order, clearing it between presses. Handlers hung on a layer switch
 * others on or off or take layers out of the tree while the dispatch is still under way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/KeyDispatcher.h"

using namespace eng;

namespace {

using Journal = std::vector<std::string>;

class KeyLayer : public Layer {
public:
    // The layer comes back autoreleased, so a caller that wants it beyond the next tick must add
    // it to a parent or retain it.
    static KeyLayer* create(std::string name, Journal* journal, int* deaths = nullptr) {
        auto* l = new KeyLayer(std::move(name), journal, deaths);
        l->init();
        l->autorelease();
        return l;
    }
    KeyLayer(std::string name, Journal* journal, int* deaths) : journal_(journal), deaths_(deaths) {
        setName(std::move(name));
    }
    ~KeyLayer() override {
        if (deaths_) ++*deaths_;
    }
    // The name goes into the journal before the handler runs, so a layer that removes itself is
    // still recorded.
    void backKeyPressed() override {
        journal_->push_back(getName());
        if (onKey) onKey();
    }
    std::function<void()> onKey;

private:
    Journal* journal_;
    int* deaths_;
};

class BackKey : public ::testing::Test {
protected:
    // The reset drops what an earlier test left in the shared director. The scene must be running
    // before layers are added, since being in the running tree is what lets them hear the key.
    void SetUp() override {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        tick();
    }
    void TearDown() override { Director::getInstance().reset(); }
    static void tick() { Director::getInstance().tick(1.f / 60.f); }
    static void press() { Director::getInstance().backKeyPressed(); }
    KeyLayer* add(const std::string& name, bool enabled, Node* parent = nullptr) {
        KeyLayer* l = KeyLayer::create(name, &journal);
        l->setBackKeyEnabled(enabled);
        (parent ? parent : scene)->addChild(l);
        return l;
    }
    Scene* scene = nullptr;
    Journal journal;
};

TEST_F(BackKey, GoesToEveryLayerThatHasItOn) {
    add("hub", true);
    add("quiet", false);
    KeyLayer* popup = add("popup", true);
    press();
    // Unlike a swallowed touch, the key goes on to later layers after one has heard it, here in
    // the order they were added.
    EXPECT_EQ(journal, (Journal{"hub", "popup"}));

    journal.clear();
    popup->setBackKeyEnabled(false);
    press();
    EXPECT_EQ(journal, (Journal{"hub"}));
}

TEST_F(BackKey, OnlyLayersInTheRunningTreeHearIt) {
    KeyLayer* l = KeyLayer::create("l", &journal);
    l->setBackKeyEnabled(true);
    press();
    EXPECT_TRUE(journal.empty());
    scene->addChild(l);
    press();
    // Keeps the layer alive once its parent lets go, so the third press tests a living layer that
    // is merely out of the tree.
    l->retain();
    l->removeFromParent();
    press();
    EXPECT_EQ(journal, (Journal{"l"}));
    l->release();
}

TEST_F(BackKey, ChangesDuringTheKeyApplyFromTheNextPress) {
    KeyLayer* first = add("first", true);
    KeyLayer* second = add("second", true);
    KeyLayer* waiting = add("waiting", false);
    // The share menu's own key turns the hub's off; a pop-up turns another on.
    first->onKey = [&] {
        second->setBackKeyEnabled(false);
        waiting->setBackKeyEnabled(true);
    };
    press();
    EXPECT_EQ(journal, (Journal{"first", "second"})) << "the list taken at the press";
    journal.clear();
    press();
    // The handler runs again on this press, but it sets the same states and changes nothing more.
    EXPECT_EQ(journal, (Journal{"first", "waiting"}));
}

TEST_F(BackKey, ALayerRemovingItselfAndItsParentOnTheKey) {
    int deaths = 0;
    KeyLayer* holder = KeyLayer::create("holder", &journal, &deaths);
    KeyLayer* step = KeyLayer::create("step", &journal, &deaths);
    step->setBackKeyEnabled(true);
    holder->addChild(step);
    scene->addChild(holder);
    KeyLayer* after = add("after", true);
    tick();  // only the tree holds them now

    // The pointers are captured by value, while the journal and counter are reached by reference.
    // The step leaves first, and then its holder leaves the scene.
    step->onKey = [&, step, holder] {
        step->removeFromParent();
        holder->removeFromParent();
        step->setTag(3);  // held by the dispatch
    };
    press();
    // Both are gone by the time the press returns, so the dispatch kept its hold on the step no
    // longer than its own run.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(journal, (Journal{"step", "after"}));
    EXPECT_TRUE(Director::getInstance().getKeyDispatcher().hasDelegate(after));
    // The holder never had its key on, so with the step gone one delegate remains.
    EXPECT_EQ(Director::getInstance().getKeyDispatcher().delegateCount(), 1u);
    journal.clear();
    press();
    EXPECT_EQ(journal, (Journal{"after"}));
}

}  // namespace
