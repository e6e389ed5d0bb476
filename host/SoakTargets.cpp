/*
 * Works out where a finger could land by walking the node trees of the scenes on screen. The walk
 * carries two facts down each tree, whether a touch-taking layer lies above and which menu
 * encloses the node, and gathers clipped world rectangles as it goes. A pop-up met on the way
 * marks where its own parts begin, and what was gathered earlier is dropped at the end. The layer
 * listing walks the same scenes but collects class names instead.
 */
#include "host/SoakTargets.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "frame/RepairTableView.h"

namespace host {

namespace {

// Pop-ups register at this priority or below and swallow all they see.
constexpr int kPopUpPriority = -129;
// A part covering more than this share of the screen is a background.
constexpr float kBackgroundShare = 0.6f;
constexpr float kSmallestArea = 4.f;

std::vector<eng::Scene*> scenesShown() {
    eng::Director& d = eng::Director::getInstance();
    std::vector<eng::Scene*> out;
    if (eng::Scene* s = d.getRunningScene()) out.push_back(s);
    // Both getters may return the same scene; listing it once keeps its nodes from being gathered
    // twice.
    if (eng::Scene* s = d.getSceneToDraw(); s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    return out;
}

struct Walk {
    eng::Rect screen = visibleArea();
    float screenArea = screen.size.width * screen.size.height;
    std::vector<eng::Rect> rects;
    std::vector<const eng::Node*> nodes;
    // Index into rects where the current top pop-up's parts start.
    std::size_t popUpStart = 0;
    bool inPopUp = false;

    void add(const eng::Node* node) {
        const eng::Rect r = clippedTo(worldBox(node), screen);
        const float area = r.size.width * r.size.height;
        if (area < kSmallestArea) return;
        // On a 1000 by 600 screen the limit is 360000, so a 1000 by 400 part is skipped while a
        // menu item of that size stays.
        if (!dynamic_cast<const eng::MenuItem*>(node) && area > kBackgroundShare * screenArea) return;
        rects.push_back(r);
        nodes.push_back(node);
    }

    // underLayer: below a layer that takes touches (menus do not count: their
    // items are judged one by one).
    void visit(const eng::Node* node, bool underLayer, const eng::Menu* menu) {
        if (!node->isVisible()) return;
        if (const auto* item = dynamic_cast<const eng::MenuItem*>(node)) {
            if (menu && menu->isEnabled() && item->isEnabled()) add(item);
            return;
        }
        const auto* layer = dynamic_cast<const eng::Layer*>(node);
        const auto* asMenu = dynamic_cast<const eng::Menu*>(node);
        if (layer && layer->isTouchEnabled() && !asMenu && layer->isSwallowsTouches() &&
            layer->getTouchPriority() <= kPopUpPriority) {
            // A later pop-up covers everything found before it.
            popUpStart = rects.size();
            inPopUp = true;
        }
        // The flag is passed by value, so it reaches this layer's descendants but not its
        // siblings; the layer itself is not added.
        if (layer && !asMenu && layer->isTouchEnabled()) underLayer = true;
        else if (underLayer && !layer) add(node);
        // A menu with touches off also hides an enabled outer menu from its items, so none of them
        // count.
        if (asMenu) menu = asMenu->isTouchEnabled() ? asMenu : nullptr;
        for (const eng::Node* child : node->getChildren()) visit(child, underLayer, menu);
    }
};

}  // namespace

eng::Rect visibleArea() {
    const eng::Director& d = eng::Director::getInstance();
    return eng::Rect(d.getVisibleOrigin(), d.getVisibleSize());
}

// Edges that only touch give an empty result: x from 0 to 40 against 40 to 100 has x0 = x1 = 40.
eng::Rect clippedTo(const eng::Rect& r, const eng::Rect& to) {
    const float x0 = std::max(r.origin.x, to.origin.x);
    const float y0 = std::max(r.origin.y, to.origin.y);
    const float x1 = std::min(r.origin.x + r.size.width, to.origin.x + to.size.width);
    const float y1 = std::min(r.origin.y + r.size.height, to.origin.y + to.size.height);
    if (x1 <= x0 || y1 <= y0) return eng::Rect();
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

eng::Rect worldBox(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    // A render texture shows its picture through a sprite of its own.
    const auto* texture = dynamic_cast<const eng::RenderTexture*>(node);
    const eng::Rect box = texture ? texture->textureRectInParent() : node->boundingBox();
    // The box is already in the parent's space, so the parent's transform applies; the node's own
    // would count its position twice.
    return parent ? parent->nodeToWorldTransform().apply(box) : box;
}

// A null node, or a chain of parents that ends without a scene, gives false; the scene need not be
// the running one.
bool isShown(const eng::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (dynamic_cast<const eng::Scene*>(node)) return true;
    }
    return false;
}

SoakTargets SoakTargets::find() {
    Walk walk;
    for (eng::Scene* scene : scenesShown()) walk.visit(scene, false, nullptr);
    SoakTargets out;
    if (walk.inPopUp) {
        // Both vectors lose the same prefix, which keeps each rectangle paired with its node.
        walk.rects.erase(walk.rects.begin(), walk.rects.begin() + static_cast<long>(walk.popUpStart));
        walk.nodes.erase(walk.nodes.begin(), walk.nodes.begin() + static_cast<long>(walk.popUpStart));
    }
    out.rects = std::move(walk.rects);
    out.nodes = std::move(walk.nodes);
    return out;
}

std::string soakClassName(const eng::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The name is copied before the buffer is released: __cxa_demangle allocates with malloc, and
    // free accepts the null it returns on failure.
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

std::set<std::string> soakLayersOnScreen() {
    std::set<std::string> names;
    std::vector<const eng::Node*> stack;
    for (eng::Scene* scene : scenesShown()) stack.push_back(scene);
    while (!stack.empty()) {
        const eng::Node* node = stack.back();
        stack.pop_back();
        if (!node->isVisible()) continue;
        if (dynamic_cast<const eng::Layer*>(node)) {
            const auto* shop = dynamic_cast<const RepairTableView*>(node);
            std::string name = soakClassName(node);
            // A layer whose name is left out does not stop the walk; layers inside it are still
            // examined.
            if (name.rfind("eng::", 0) != 0 && !(shop && shop->isPanelHidden())) names.insert(std::move(name));
        }
        for (const eng::Node* child : node->getChildren()) stack.push_back(child);
    }
    return names;
}

}  // namespace host
