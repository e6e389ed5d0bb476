/*
 * Sends touches through the director's dispatcher and compares a log of calls with the expected
 * order. Recording items and catch-all layers write to the same log, so a case shows both what a
 * menu claimed and what passed on to a layer asked later. The touch fixture starts a new scene and
 * runs one tick before a test sends anything. The sprite item cases at the end use plain nodes and
 * call the item directly, without touches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// Records what a menu does to its items.
class RecordingItem : public MenuItem {
public:
    // The callback captures the log pointer and a copy of the name, not the item itself. The log
    // is not owned here and must outlive the item.
    static RecordingItem* create(std::vector<std::string>* log, const std::string& name) {
        auto* item = new RecordingItem();
        item->initWithTarget(nullptr, nullptr);
        item->log_ = log;
        item->name_ = name;
        item->setContentSize(Size(100, 50));
        item->setCallback([log, name](Ref*) { log->push_back(name + ":activate"); });
        item->autorelease();
        return item;
    }
    // The base call comes first so the item keeps its real selection state; the override only adds
    // a log line to it.
    void selected() override {
        MenuItem::selected();
        log_->push_back(name_ + ":selected");
    }
    void unselected() override {
        MenuItem::unselected();
        log_->push_back(name_ + ":unselected");
    }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

// A full-screen layer that takes every touch at a priority.
class CatchAll : public Layer {
public:
    // The priority is set before touch is enabled, so touch is not switched on while the layer
    // still has another priority.
    static CatchAll* create(int priority, std::vector<std::string>* log, const std::string& name) {
        auto* l = new CatchAll();
        l->init();
        l->log_ = log;
        l->name_ = name;
        l->setTouchPriority(priority);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    // Returning true claims the touch and keeps it from handlers asked later. Only the start of a
    // touch is logged, so a tap that lands here leaves a single entry.
    bool touchBegan(Touch*) override {
        log_->push_back(name_ + ":began");
        return true;
    }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

// Counts live instances, so a test can tell a layer that has been freed from one that was merely
// detached. The count is shared by the whole program, so a test sets it to 0 before relying on it.
class CountedLayer : public Layer {
public:
    static CountedLayer* create() {
        auto* l = new CountedLayer();
        l->init();
        l->autorelease();
        return l;
    }
    CountedLayer() { ++alive; }
    ~CountedLayer() override { --alive; }
    static inline int alive = 0;
};

// The scene and item pointers are plain observers: the items belong to their menu and go away with
// it, so a test that removes nodes must not use them afterwards.
class MenuTouches : public ::testing::Test {
protected:
    // Also called by the table test to start over for each row. The tick of zero seconds gives the
    // director a frame with the new scene before the first touch, without moving time on.
    void SetUp() override {
        Director& d = Director::getInstance();
        d.reset();
        d.setDrawingEnabled(false);
        scene_ = Scene::create();
        d.runWithScene(scene_);
        d.tick(0.f);
    }
    // The director is reset while log_ still exists, because items and layers in the scene hold
    // raw pointers to it.
    void TearDown() override { Director::getInstance().reset(); }

    static TouchDispatcher& touches() { return Director::getInstance().getTouchDispatcher(); }
    static void tick() { Director::getInstance().tick(1.f / 60.f); }
    void tap(const Vec2& p, int id = 1) {
        touches().touchBegan(id, p);
        touches().touchEnded(id, p);
    }

    // Items A at (100, 100) and B at (300, 100), each 100 x 50 around its centre.
    Menu* addMenu(Node* parent = nullptr) {
        a_ = RecordingItem::create(&log_, "A");
        b_ = RecordingItem::create(&log_, "B");
        // With half sizes of 50 and 25, A covers x 50 to 150 and y 75 to 125, and B covers x 250
        // to 350 at the same height. The touch points in the tests follow from these ranges.
        a_->setPosition(100, 100);
        b_->setPosition(300, 100);
        Menu* m = Menu::createWithItems({a_, b_});
        (parent ? parent : scene_)->addChild(m);
        return m;
    }

    Scene* scene_ = nullptr;
    RecordingItem* a_ = nullptr;
    RecordingItem* b_ = nullptr;
    std::vector<std::string> log_;
};

// A row changes at most one thing about the item, its menu or the nodes above it, then taps. A
// refused tap must turn up at the layer behind, which proves it was passed on and not just lost.
TEST_F(MenuTouches, ClaimsOnlyTouchesOnShownEnabledItems) {
    struct Case {
        const char* name;
        void (*prepare)(Node* holder, Menu* menu, MenuItem* item);
        Vec2 at;
        bool claimed;
    };
    // The border belongs to the item: (150, 125) is A's corner and is claimed, while (151, 100)
    // lies one unit past its right side and is not.
    const Case cases[] = {
        {"on the item", [](Node*, Menu*, MenuItem*) {}, {100, 100}, true},
        {"on the item's edge", [](Node*, Menu*, MenuItem*) {}, {150, 125}, true},
        {"beside the item", [](Node*, Menu*, MenuItem*) {}, {151, 100}, false},
        {"item hidden", [](Node*, Menu*, MenuItem* i) { i->setVisible(false); }, {100, 100}, false},
        {"item disabled", [](Node*, Menu*, MenuItem* i) { i->setEnabled(false); }, {100, 100}, false},
        {"menu hidden", [](Node*, Menu* m, MenuItem*) { m->setVisible(false); }, {100, 100}, false},
        {"menu disabled", [](Node*, Menu* m, MenuItem*) { m->setEnabled(false); }, {100, 100}, false},
        {"ancestor hidden", [](Node* h, Menu*, MenuItem*) { h->setVisible(false); }, {100, 100}, false},
        {"grandparent hidden", [](Node* h, Menu*, MenuItem*) { h->getParent()->setVisible(false); }, {100, 100},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run this once; running it again for each row keeps hidden or
        // disabled nodes from leaking into the next one. Its own final TearDown then follows the
        // one in the loop, so a repeated reset has to be harmless.
        SetUp();
        // Lower priorities are asked first, so at 10 this layer gets only what the menu at -128
        // has declined.
        scene_->addChild(CatchAll::create(10, &log_, "behind"));
        // Two nested nodes let one row hide the menu's direct parent and another the node above
        // that, so a check of the nearest parent alone would not pass.
        Node* outer = Node::create();
        Node* holder = Node::create();
        scene_->addChild(outer);
        outer->addChild(holder);
        Menu* menu = addMenu(holder);
        c.prepare(holder, menu, a_);
        // Drops anything the preparation itself may have logged, such as calls caused by disabling
        // the item.
        log_.clear();
        tap(c.at);
        if (c.claimed) {
            EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected", "A:activate"}));
        } else {
            EXPECT_EQ(log_, (std::vector<std::string>{"behind:began"}));
        }
        TearDown();
    }
}

// When the finger changes items, the old one is deselected before the new one is selected, and a
// move within an item logs nothing. The lift at (310, 90) is inside B, so B is activated although
// the touch began on A; its deselection comes before its callback.
TEST_F(MenuTouches, FollowsTheFingerFromItemToItem) {
    addMenu();
    touches().touchBegan(1, Vec2(100, 100));
    touches().touchMoved(1, Vec2(120, 110));  // still on A
    touches().touchMoved(1, Vec2(300, 100));  // onto B
    touches().touchMoved(1, Vec2(200, 300));  // off both
    touches().touchMoved(1, Vec2(310, 90));   // back onto B
    touches().touchEnded(1, Vec2(310, 90));
    EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected", "B:selected", "B:unselected",
                                              "B:selected", "B:unselected", "B:activate"}));
}

TEST_F(MenuTouches, LiftOffEveryItemOrCancelActivatesNothing) {
    Menu* menu = addMenu();
    touches().touchBegan(1, Vec2(100, 100));
    touches().touchMoved(1, Vec2(200, 300));
    touches().touchEnded(1, Vec2(200, 300));
    EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected"}));

    log_.clear();
    // The touch is cancelled while still over B, so it is the cancel and not the position that
    // keeps the callback from running.
    touches().touchBegan(2, Vec2(300, 100));
    touches().touchCancelled(2, Vec2(300, 100));
    EXPECT_EQ(log_, (std::vector<std::string>{"B:selected", "B:unselected"}));
    // A menu still following finger 2 would ignore the new finger used below.
    EXPECT_FALSE(menu->isTracking());

    // The menu takes the next touch as usual.
    log_.clear();
    tap(Vec2(300, 100), 3);
    EXPECT_EQ(log_.back(), "B:activate");
}

TEST_F(MenuTouches, OneFingerAtATime) {
    addMenu();
    touches().touchBegan(1, Vec2(100, 100));
    // The second finger presses and lifts on B while the first holds A. Neither event may reach B
    // or end the press on A.
    touches().touchBegan(2, Vec2(300, 100));
    touches().touchEnded(2, Vec2(300, 100));
    touches().touchEnded(1, Vec2(100, 100));
    EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected", "A:activate"}));
}

TEST_F(MenuTouches, OverlappingItemsGoToTheFirstInChildOrder) {
    addMenu();
    // B now covers x 70 to 170, so the tap at x 140 falls inside both items.
    b_->setPosition(120, 100);  // overlaps A; B is later in child order
    tap(Vec2(140, 100));
    EXPECT_EQ(log_.back(), "A:activate");

    log_.clear();
    b_->getParent()->reorderChild(b_, -1);  // now B comes first
    tap(Vec2(140, 100), 2);
    EXPECT_EQ(log_.back(), "B:activate");
}

// Disabling takes effect in the middle of a press: A is deselected once and its callback stays
// silent. The lift at (101, 100) is still inside A, so only the disabled state can explain that.
TEST_F(MenuTouches, DisablingTheHeldItemMeansTheLiftActivatesNothing) {
    addMenu();
    touches().touchBegan(1, Vec2(100, 100));
    a_->setEnabled(false);
    touches().touchMoved(1, Vec2(101, 100));
    touches().touchEnded(1, Vec2(101, 100));
    EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected"}));
}

TEST_F(MenuTouches, ActivationMayRemoveTheLayerHoldingTheMenu) {
    CountedLayer::alive = 0;
    {
        CountedLayer* step = CountedLayer::create();
        scene_->addChild(step);
        addMenu(step);
        // Replaces the callback that create() installed, so it has to log the activation itself.
        // It removes the layer that holds the very menu now calling it, and then goes on using the
        // item.
        a_->setCallback([this, step](Ref* sender) {
            log_.push_back("A:activate");
            step->removeFromParent();  // the scene held the last reference
            // The item and its menu are still usable inside the handler.
            static_cast<MenuItem*>(sender)->setEnabled(false);
        });
    }
    ASSERT_EQ(CountedLayer::alive, 1);
    tap(Vec2(100, 100));
    EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected", "A:activate"}));
    // The layer is expected to be gone only after a tick, so the test does not demand that it be
    // destroyed within the handler or the tap.
    tick();
    EXPECT_EQ(CountedLayer::alive, 0);
    // The menu's entry in the dispatcher has to go with it; one left behind would lead the next
    // tap to a menu that no longer exists.
    EXPECT_EQ(touches().delegateCount(), 0u);
    tap(Vec2(100, 100), 2);  // nothing left to claim it
}

TEST_F(MenuTouches, TargetAndSelectorChangeAtRunTime) {
    class Owner : public Layer {
    public:
        std::vector<std::string> calls;
        // Swaps the item's target and selector while the item is still calling the old one. The
        // change counts from the next tap, so three taps give first, second, second.
        void first(Ref* sender) {
            calls.push_back("first");
            static_cast<MenuItem*>(sender)->setTarget(this, &Owner::second);
        }
        void second(Ref*) { calls.push_back("second"); }
    };
    auto* owner = new Owner();
    owner->init();
    owner->autorelease();
    scene_->addChild(owner);
    MenuItem* item = MenuItem::create(owner, &Owner::first);
    // A plain item has no picture to take a size from, so the area that can be hit must be given
    // here.
    item->setContentSize(Size(40, 40));
    item->setPosition(50, 50);
    EXPECT_EQ(item->getTarget(), owner);
    owner->addChild(Menu::createWithItems({item}));
    tap(Vec2(50, 50), 1);
    tap(Vec2(50, 50), 2);
    tap(Vec2(50, 50), 3);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"first", "second", "second"}));
}

TEST_F(MenuTouches, PopUpAtMinus129KeepsTouchesFromMenusBelow) {
    Menu* below = addMenu();
    EXPECT_EQ(below->getTouchPriority(), Menu::kDefaultMenuPriority);
    EXPECT_EQ(below->getTouchPriority(), -128);

    // The pop-up claims every touch, and at -129 it is asked before the menu at -128.
    CatchAll* popup = CatchAll::create(-129, &log_, "popup");
    scene_->addChild(popup, 10);
    RecordingItem* ok = RecordingItem::create(&log_, "OK");
    ok->setPosition(300, 400);
    Menu* popupMenu = Menu::createWithItems({ok});
    // The pop-up's menu needs the same priority as the pop-up. Left at -128 it would be asked
    // later, and the layer would swallow taps on its own button.
    popupMenu->setTouchPriority(-129);
    popup->addChild(popupMenu);

    tap(Vec2(100, 100));  // on the menu below: the pop-up swallows it
    tap(Vec2(300, 400), 2);  // on the pop-up's own button: its menu registered later, so it is asked first
    EXPECT_EQ(log_, (std::vector<std::string>{"popup:began", "OK:selected", "OK:unselected", "OK:activate"}));

    log_.clear();
    popup->removeFromParent();
    tap(Vec2(100, 100), 3);
    EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected", "A:activate"}));

    // A menu raised above the pop-up's priority wins again.
    log_.clear();
    scene_->addChild(CatchAll::create(-129, &log_, "popup2"));
    // The menu is already registered at this point, so the new priority has to change its place in
    // the running order: -130 now comes before -129.
    below->setTouchPriority(-130);
    tap(Vec2(100, 100), 4);
    EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected", "A:activate"}));
}

// The layer at 0 is asked after the menu at -128. The tap on A stops at the menu, while (600, 600)
// hits no item and goes on to the layer.
TEST_F(MenuTouches, MenuSwallowsWhatItClaimsOnly) {
    addMenu();
    scene_->addChild(CatchAll::create(0, &log_, "layer"));
    tap(Vec2(100, 100));
    tap(Vec2(600, 600), 2);
    EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected", "A:activate", "layer:began"}));
}

TEST_F(MenuTouches, RemovingTheHeldItemEndsThePress) {
    Menu* menu = addMenu();
    touches().touchBegan(1, Vec2(100, 100));
    // Removal during a press deselects the item at once. The menu must also forget it, as it would
    // otherwise keep a pointer to a child it no longer owns and call it on the lift.
    menu->removeChild(a_);
    touches().touchEnded(1, Vec2(100, 100));
    EXPECT_EQ(log_, (std::vector<std::string>{"A:selected", "A:unselected"}));
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
}

TEST(MenuItemSprite, ShowsThePictureOfItsState) {
    Director::getInstance().reset();
    Node* normal = Node::create();
    Node* pressed = Node::create();
    Node* disabled = Node::create();
    // Only the normal picture is given a size, so the item's 80 x 40 must come from that one.
    normal->setContentSize(Size(80, 40));
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    EXPECT_EQ(item->getChildrenCount(), 3u);

    // Writes one letter for each visible picture in a fixed order, so one comparison catches both
    // a picture that is missing and two shown together, which would read "NS".
    auto shown = [&] {
        std::string s;
        if (normal->isVisible()) s += "N";
        if (pressed->isVisible()) s += "S";
        if (disabled->isVisible()) s += "D";
        return s;
    };
    EXPECT_EQ(shown(), "N");
    item->selected();
    EXPECT_EQ(shown(), "S");
    item->unselected();
    EXPECT_EQ(shown(), "N");
    item->setEnabled(false);
    EXPECT_EQ(shown(), "D");
    item->setEnabled(true);
    EXPECT_EQ(shown(), "N");

    // Without extra pictures the normal one stands for every state.
    Node* only = Node::create();
    MenuItemSprite* plain = MenuItemSprite::create(only);
    plain->selected();
    EXPECT_TRUE(only->isVisible());
    plain->setEnabled(false);
    EXPECT_TRUE(only->isVisible());

    // The normal picture is required; without it no item is made and the caller gets null.
    EXPECT_EQ(MenuItemSprite::create(nullptr), nullptr);
    Director::getInstance().reset();
}

TEST(MenuItemSprite, ColourAndOpacityReachEveryPicture) {
    Director::getInstance().reset();
    Node* normal = Node::create();
    Node* pressed = Node::create();
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed);
    item->setColor(Color3B(200, 200, 200));
    item->setOpacity(125);
    // The cast gives the list a single element type, since a braced list that mixes
    // MenuItemSprite* and Node* does not compile in a range loop.
    for (Node* n : {static_cast<Node*>(item), normal, pressed}) {
        EXPECT_EQ(n->getColor(), Color3B(200, 200, 200));
        EXPECT_EQ(n->getOpacity(), 125);
    }
    Director::getInstance().reset();
}

TEST(MenuItemSprite, NewNormalPictureReplacesTheOld) {
    Director::getInstance().reset();
    Node* first = Node::create();
    first->setContentSize(Size(10, 10));
    MenuItemSprite* item = MenuItemSprite::create(first);
    // Keeps the first picture alive after the item lets go of it, so its parent can still be read.
    // The release at the end balances this.
    first->retain();
    Node* second = Node::create();
    second->setContentSize(Size(30, 20));
    item->setNormalImage(second);
    EXPECT_EQ(item->getNormalImage(), second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), item);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    EXPECT_EQ(item->getChildrenCount(), 1u);
    item->setNormalImage(nullptr);  // ignored
    EXPECT_EQ(item->getNormalImage(), second);

    // A pressed-grey item hands its tint to a picture set meanwhile.
    item->setColor(Color3B(200, 200, 200));
    Node* third = Node::create();
    item->setNormalImage(third);
    EXPECT_EQ(third->getColor(), Color3B(200, 200, 200));

    // One picture cannot serve two states: removing it for one would leave the other dangling.
    item->setSelectedImage(third);
    // The refused call leaves the pressed picture unset, and third stays the normal one until the
    // next line replaces it.
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    item->setNormalImage(Node::create());
    EXPECT_EQ(third->getParent(), nullptr);
    first->release();
    Director::getInstance().reset();
}

}  // namespace
