#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"

namespace eng {

class MenuItem;

// Holds menu items and presses them. It claims a touch that begins on a
// visible, enabled item while it and all its ancestors are visible, follows
// the finger from item to item and activates the one under the finger when
// it is lifted. Claimed touches are swallowed.
class Menu : public Layer {
public:
    static constexpr int kDefaultMenuPriority = -128;

    static Menu* create();
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);

    bool init() override;
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void addChild(Node* child, int zOrder, int tag) override;
    using Layer::addChild;
    void removeChild(Node* child, bool cleanup = true) override;

    // A disabled menu claims nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    bool isTracking() const { return tracking_; }
    MenuItem* getSelectedItem() const { return selectedItem_; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void onExit() override;

protected:
    // The first visible, enabled item in child order under the point (world).
    MenuItem* itemForTouch(const Vec2& worldPoint) const;
    bool isShownInTree() const;

private:
    void stopTracking();

    MenuItem* selectedItem_ = nullptr;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace eng
