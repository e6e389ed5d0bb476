#pragma once

#include <functional>
#include <sstream>

#include "StagepropFixture.h"
#include "app/MenuItemSpritePem.h"
#include "engine/menu/Menu.h"
#include "engine/scroll/TableView.h"
#include "frame/StagepropDetails.h"
#include "frame/StagepropDragSprite.h"
#include "frame/StagepropOption.h"
#include "frame/StagepropOptionDelegate.h"

// Writes down what the panel reports, and may act inside a report.
class RecordingListener : public StagepropOptionDelegate {
public:
    void stageproSelected(StagepropType kind, int index) override {
        events.push_back("selected " + std::to_string(kind) + " " + std::to_string(index));
        if (onSelected) onSelected();
    }
    void stageproDragStart(StagepropType kind, int index) override {
        events.push_back("dragStart " + std::to_string(kind) + " " + std::to_string(index));
        if (onDragStart) onDragStart();
    }
    void stageproDraged(StagepropType kind, int index, const eng::Rect& r) override {
        std::ostringstream s;
        s << "dropped " << kind << " " << index << " (" << r.origin.x << ", " << r.origin.y << ", " << r.size.width
          << ", " << r.size.height << ")";
        events.push_back(s.str());
        if (onDropped) onDropped();
    }

    std::vector<std::string> events;
    std::function<void()> onSelected, onDragStart, onDropped;
};

// A panel that says when it is gone.
class WatchedPanel : public StagepropOption {
public:
    explicit WatchedPanel(bool* gone) : gone_(gone) {}
    ~WatchedPanel() override { *gone_ = true; }

private:
    bool* gone_;
};

// The panel on the step layer, with the design's geometry: the background
// spans x 604..768 and y 226..926, the list x 626..746 and y 272..880, so
// cell i of a list at its start is centred at (686, 825 - 110 i).
class StagepropPanelTest : public StagepropFixture {
protected:
    static constexpr float kCellX = 686.f;
    static eng::Vec2 cellCentre(int i) { return eng::Vec2(kCellX, 825.f - 110.f * i); }

    void SetUp() override {
        StagepropFixture::SetUp();
        writePanelPictures();
    }

    StagepropOption* addPanel(StageType stage, StagepropOptionDelegate* listener) {
        StagepropOption* p = StagepropOption::create();
        p->setup(stage, listener);
        step->addChild(p, 88);
        return p;
    }
    // Slid in, list opened and touchable.
    StagepropOption* shownPanel(StageType stage, StagepropOptionDelegate* listener) {
        StagepropOption* p = addPanel(stage, listener);
        p->showWithAction();
        runFor(0.6);
        return p;
    }

    static std::vector<MenuItemSpritePem*> buttons(const StagepropOption* p) {
        std::vector<MenuItemSpritePem*> out;
        if (!p->getMenu()) return out;
        for (eng::Node* c : p->getMenu()->getChildren())
            if (auto* b = dynamic_cast<MenuItemSpritePem*>(c)) out.push_back(b);
        return out;
    }
    static MenuItemSpritePem* buttonOf(const StagepropOption* p, int kind) {
        for (MenuItemSpritePem* b : buttons(p))
            if (b->tag == kind) return b;
        return nullptr;
    }
    // A tap on a kind button through the menu, well after the last button.
    static void pressButton(const MenuItemSpritePem* b, int finger = 5) {
        eng::Clock::advance(1.0);
        const eng::Vec2 at = b->getParent()->convertToWorldSpace(b->getPosition());
        touches().touchBegan(finger, at);
        touches().touchEnded(finger, at);
    }

    static StagepropDragSprite* pictureIn(const StagepropOption* p) {
        for (eng::Node* c : p->getChildren())
            if (auto* s = dynamic_cast<StagepropDragSprite*>(c)) return s;
        return nullptr;
    }

    static void tap(const eng::Vec2& at, int finger = 1) {
        touches().touchBegan(finger, at);
        touches().touchEnded(finger, at);
    }
    // A touch along the points, lifted at the last one.
    static void gesture(const std::vector<eng::Vec2>& path, int finger = 1) {
        touches().touchBegan(finger, path.front());
        for (std::size_t i = 1; i < path.size(); ++i) touches().touchMoved(finger, path[i]);
        touches().touchEnded(finger, path.back());
    }
};
