/*
 * Plays a game by itself, one touch gesture per call of act(). The running scene decides the
 * handler: the title, the hub or a step layer, where inStep() tries pop-up, buttons, drawer, tool,
 * carrying and a plain tap in that order until one accepts. Targets are read from the visible node
 * tree, and steer() moves the finger frame by frame until a follower (the brush, a carried item or
 * the finger itself) reaches each waypoint. A gesture runs to its end inside the call, letting
 * frames pass through hands_.frame(); when that returns false the gesture breaks off.
 */
#include "host/DirectedPlay.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "app/MainScene.h"
#include "app/MenuItemSpritePem.h"
#include "app/MiniGameNode.h"
#include "app/StartScene.h"
#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scroll/TableView.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameBase.h"
#include "frame/PhotoView.h"
#include "frame/StagepropDetails.h"
#include "frame/StagepropOption.h"
#include "games/common/StepLayer.h"
#include "host/HeartLedger.h"
#include "host/HubCheck.h"
#include "host/SoakHands.h"
#include "host/SoakRandom.h"
#include "host/SoakTargets.h"
#include "host/StepCoverage.h"

namespace host {

namespace {

// Fast enough that every move of a rub counts well (30 units a frame).
constexpr float kSweepSpeed = 36.f;
// Slower than a sweep: at most this far per frame, so that what is carried can keep up and be
// compared with the finger or brush.
constexpr float kCarrySpeed = 24.f;
// How long one sweep runs, in units of the follower's travel.
constexpr float kSweepLength = 2400.f;
// The chance per frame of a steered gesture that something meddles.
constexpr double kMeddleChance = 0.004;
// Targets bigger than this share of the screen are backgrounds.
constexpr float kLargestShare = 0.5f;
// The most things a tool is taken past on its way to a tip.
constexpr std::size_t kMostVisits = 10;
// A layer without a new sub-step or heart for this long is given up.
constexpr std::uint64_t kStuckFrames = 45 * 60;

constexpr const char* kTips[] = {"comm_tip.png", "comm_tip_color.png"};
constexpr const char* kHomeButton = "comm_mainBtn.png";
constexpr const char* kCameraButton = "comm_cameraBtn.png";
constexpr const char* kNextButton = "comm_nextStepBtn.png";
constexpr const char* kPlayButton = "ss_play.png";

// Null when the cache holds no such picture; shows() then answers false and button() finds
// nothing, so a picture not loaded counts as not on screen.
const eng::Texture* picture(const char* name) { return eng::TextureCache::getInstance().textureForKey(name); }

// Compares texture objects, not names, so each sprite sharing the texture matches, whatever part
// of it the sprite shows.
bool shows(const eng::Node* node, const eng::Texture* texture) {
    const auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    return texture && sprite && sprite->getTexture() == texture;
}

// Parents come before their children, and a hidden node hides its whole branch from f. The child
// list is iterated in place, so f must not add or remove nodes.
template <class F>
void walk(eng::Node* node, const F& f) {
    if (!node->isVisible()) return;
    f(node);
    for (eng::Node* child : node->getChildren()) walk(child, f);
}

// A menu item a finger can press now.
bool pressable(const eng::MenuItem* item) {
    if (!item->isEnabled() || !isShown(item)) return false;
    const auto* menu = dynamic_cast<const eng::Menu*>(item->getParent());
    // The menu has to be the item's direct parent; an item wrapped in another node counts as not
    // pressable.
    return menu && menu->isEnabled() && menu->isTouchEnabled();
}

// The pressable item under root whose picture is the one named.
const eng::MenuItem* button(eng::Node* root, const char* name) {
    const eng::Texture* texture = picture(name);
    if (!texture) return nullptr;
    const eng::MenuItem* found = nullptr;
    // The walk cannot be cut short, so the test of found keeps the first match in walk order. An
    // item that shows the picture but cannot be pressed is passed over, and a later one may still
    // be taken.
    walk(root, [&](eng::Node* node) {
        const auto* item = dynamic_cast<const eng::MenuItemSprite*>(node);
        if (!found && item && shows(item->getNormalImage(), texture) && pressable(item)) found = item;
    });
    return found;
}

eng::Vec2 centreOf(const eng::Rect& r) { return eng::Vec2(r.getMidX(), r.getMidY()); }

// A side shorter than twice the margin becomes zero rather than negative: 3 wide with a margin of
// 2 gives max(0, -1) = 0, which isEmpty() then reports.
eng::Rect inset(const eng::Rect& r, float by) {
    return eng::Rect(r.origin.x + by, r.origin.y + by, std::max(0.f, r.size.width - 2 * by),
                     std::max(0.f, r.size.height - 2 * by));
}

bool isEmpty(const eng::Rect& r) { return r.size.width <= 0.f || r.size.height <= 0.f; }

// std::clamp needs the lower bound not above the upper one, so r must not have a negative size;
// inset() sees to that for the screen.
eng::Vec2 clampInto(const eng::Vec2& p, const eng::Rect& r) {
    return eng::Vec2(std::clamp(p.x, r.getMinX(), r.getMaxX()), std::clamp(p.y, r.getMinY(), r.getMaxY()));
}

// Where a finger takes a node: the middle of its part on the screen.
bool grabPoint(const eng::Node* node, eng::Vec2& at) {
    // Kept 2 units off the screen's edge. When nothing of the node is left there the answer is
    // false and `at` is untouched.
    const eng::Rect r = clippedTo(worldBox(node), inset(visibleArea(), 2.f));
    if (isEmpty(r)) return false;
    at = centreOf(r);
    return true;
}

// The node itself counts as under root. A null node or a null root gives false, which lets callers
// pass a tool that may not exist.
bool isUnder(const eng::Node* node, const eng::Node* root) {
    for (; node; node = node->getParent())
        if (node == root) return true;
    return false;
}

// A tip, and the size on screen of what shows it (an outline the size of
// the item that belongs there, or a holder of no size).
struct Tip {
    eng::Vec2 at;
    eng::Size owner;
};

std::vector<Tip> tipsWithOwners(eng::Node* root) {
    std::vector<Tip> out;
    const eng::Rect screen = visibleArea();
    for (const char* name : kTips) {
        const eng::Texture* texture = picture(name);
        if (!texture) continue;
        walk(root, [&](eng::Node* node) {
            if (!shows(node, texture)) return;
            const eng::Vec2 at = centreOf(worldBox(node));
            const eng::Node* owner = node->getParent();
            // A tip directly on root has no outline of its own and gets size zero, which tipFor()
            // leaves out of its size match. Tips whose centre is off the screen are dropped, as no
            // finger could reach them.
            if (screen.containsPoint(at))
                out.push_back(Tip{at, owner && owner != root ? worldBox(owner).size : eng::Size()});
        });
    }
    return out;
}

std::vector<eng::Vec2> tipsIn(eng::Node* root) {
    std::vector<eng::Vec2> out;
    for (const Tip& t : tipsWithOwners(root)) out.push_back(t.at);
    return out;
}

// Mostly the tip whose outline is nearest the item's size, as an outline
// matches what belongs on it; else any.
eng::Vec2 tipFor(const eng::Size& item, const std::vector<Tip>& tips, SoakRandom& random) {
    // The match is the sum of the differences in width and height. For an item of 100 x 60, an
    // outline of 90 x 70 scores 10 + 10 = 20 and beats one of 140 x 60 with 40. The tips must not
    // be empty, since the fallback draws an index up to size - 1.
    const Tip* best = nullptr;
    float closest = 1e30f;
    for (const Tip& t : tips) {
        // Holders with next to no size say nothing about what belongs there.
        if (t.owner.width < 8.f || t.owner.height < 8.f) continue;
        const float d = std::abs(t.owner.width - item.width) + std::abs(t.owner.height - item.height);
        if (d < closest) {
            closest = d;
            best = &t;
        }
    }
    if (best && random.chance(0.7)) return best->at;
    return tips[static_cast<std::size_t>(random.range(0, static_cast<int>(tips.size()) - 1))].at;
}

// The frame's chrome on a step layer: its button menu and heart counter.
bool isChrome(const eng::Node* node, const MiniGameBase* step) {
    // Climbs to the direct child of the step that holds the node, as the z order that marks the
    // chrome is set at that level. For the step itself, or a node outside it, the climb runs out
    // at null and the answer is false.
    for (; node && node->getParent() != step; node = node->getParent()) {
    }
    return node && (node->getZOrder() == MiniGameBase::kButtonMenuZ || node->getZOrder() == MiniGameBase::kHeartFrameZ);
}

bool isTip(const eng::Node* node) {
    for (const char* name : kTips)
        if (shows(node, picture(name))) return true;
    return false;
}

// What a sub-step works on: the texture it paints or erases; else other
// render textures on the layer and pictures being rubbed in (shown, not yet
// opaque).
std::vector<eng::Rect> workAreas(StepLayer* step) {
    std::vector<eng::Rect> out;
    const eng::Rect screen = visibleArea();
    const float most = kLargestShare * screen.size.width * screen.size.height;
    // Applies the same conditions to each candidate: shown, on this step, not chrome, and at least
    // 8 x 8 left after clipping to the screen.
    auto add = [&](const eng::Node* node) {
        if (!node || !isShown(node) || !isUnder(node, step) || isChrome(node, step)) return;
        const eng::Rect r = clippedTo(worldBox(node), screen);
        if (r.size.width >= 8.f && r.size.height >= 8.f) out.push_back(r);
    };
    add(step->paintTexture);
    add(step->eraseTexture);
    // The step's own textures settle it; the guesses below are made only when neither of them is
    // usable.
    if (!out.empty()) return out;
    walk(step, [&](eng::Node* node) {
        // The tool's own parts are skipped, or the tool would be sent to rub itself.
        if (node == step->paintTexture || node == step->eraseTexture || isUnder(node, step->tool)) return;
        if (dynamic_cast<eng::RenderTexture*>(node)) {
            add(node);
            return;
        }
        const auto* sprite = dynamic_cast<const eng::Sprite*>(node);
        // Full opacity means the picture is either finished or plain scenery, so only partly
        // transparent ones are taken as being rubbed in.
        if (!sprite || sprite == step->background || sprite->getOpacity() == 255 || isTip(sprite)) return;
        const eng::Rect r = clippedTo(worldBox(sprite), screen);
        if (r.size.width * r.size.height < most) add(sprite);
    });
    return out;
}

// What a finger can hit on the layer, its chrome and tool left out.
std::vector<const eng::Node*> layerTargets(MiniGameBase* step, const eng::Node* tool, std::vector<eng::Rect>& rects) {
    // The nodes returned and `rects` are filled side by side, so one index serves both; callers
    // hand in an empty `rects` and rely on this.
    const SoakTargets all = SoakTargets::find();
    const eng::Rect screen = visibleArea();
    std::vector<const eng::Node*> out;
    for (std::size_t i = 0; i < all.nodes.size(); ++i) {
        const eng::Node* node = all.nodes[i];
        if (!isUnder(node, step) || isChrome(node, step) || isTip(node)) continue;
        // Both directions are tested: parts of the tool move with it, and a node that contains the
        // tool is no separate goal.
        if (tool && (isUnder(node, tool) || isUnder(tool, node))) continue;
        const eng::Rect& r = all.rects[i];
        // On a screen of 960 x 640 the limit is 307200, so a picture of 700 x 500 (350000) is left
        // out as a background while one of 500 x 500 stays.
        if (r.size.width * r.size.height > kLargestShare * screen.size.width * screen.size.height) continue;
        out.push_back(node);
        rects.push_back(r);
    }
    return out;
}

PhotoView* photoViewIn(eng::Node* root) {
    PhotoView* found = nullptr;
    walk(root, [&](eng::Node* node) {
        if (!found) found = dynamic_cast<PhotoView*>(node);
    });
    return found;
}

// Parents win over children and hidden branches are not searched, so a result is visible itself
// and in its ancestors up to root; null when there is none.
template <class T>
T* firstIn(eng::Node* root) {
    T* found = nullptr;
    walk(root, [&](eng::Node* node) {
        if (!found) found = dynamic_cast<T*>(node);
    });
    return found;
}

}  // namespace

DirectedPlay::DirectedPlay(SoakHands& hands, SoakRandom& random, const StepCoverage& coverage,
                           const HeartLedger& ledger, int favouriteStation)
    : hands_(hands), random_(random), coverage_(coverage), ledger_(ledger), favourite_(favouriteStation) {}

bool DirectedPlay::isStuck(MiniGameBase* step) {
    const std::uint64_t now = eng::Director::getInstance().getFrameCount();
    const auto* layer = dynamic_cast<const StepLayer*>(step);
    // A layer that is no StepLayer has no sub-step to read; -1 stays constant, and then just the
    // layer number and the hearts show progress.
    const int sub = layer ? layer->stepIndex : -1;
    // A change in any of the three restarts the clock. They are compared only when this is called,
    // so the frames count from the call that noticed the change, not from the change itself.
    if (coverage_.currentNumber() != watchedLayer_ || sub != watchedStep_ || ledger_.awarded() != watchedHearts_) {
        watchedLayer_ = coverage_.currentNumber();
        watchedStep_ = sub;
        watchedHearts_ = ledger_.awarded();
        progressFrame_ = now;
    }
    return now - progressFrame_ > kStuckFrames;
}

// The finger stays down for one to four frames. When a frame reports false the tap stops there and
// sends no end of touch.
void DirectedPlay::tap(const eng::Vec2& at) {
    hands_.touch(SoakHands::Began, 0, at);
    for (int i = random_.range(1, 4); i > 0; --i)
        if (!hands_.frame()) return;
    hands_.touch(SoakHands::Ended, 0, at);
}

// One more frame passes first, so the last move is handled before the touch ends. About three in a
// hundred touches end as cancelled, which exercises that path of the layers as well.
void DirectedPlay::lift(const eng::Vec2& finger) {
    if (!hands_.frame()) return;
    hands_.touch(random_.chance(0.03) ? SoakHands::Cancelled : SoakHands::Ended, 0, finger);
}

bool DirectedPlay::steer(eng::Vec2& finger, const Follower& follower, const std::vector<eng::Vec2>& waypoints,
                         float speed) {
    // `finger` is the caller's and is kept up to date, so the caller can end the touch where it
    // really is. False means the follower is gone or the frames have stopped; true does not
    // promise that each waypoint was reached.
    const eng::Rect screen = inset(visibleArea(), 1.f);
    for (const eng::Vec2& target : waypoints) {
        float best = 1e30f;
        // Both counts start anew for each waypoint. The 200 rounds bound a follower that keeps
        // creeping closer without arriving.
        for (int stuck = 0, guard = 0; guard < 200; ++guard) {
            eng::Vec2 at;
            if (!follower(at)) return false;
            const eng::Vec2 d = target - at;
            const float distance = d.length();
            if (distance < 1.5f) break;
            // The follower does not come closer: the finger is at the edge,
            // or the layer no longer moves it.
            if (distance < best - 0.5f) {
                // `best` changes only on a real gain, so slow progress adds up: from 50, a
                // distance of 49.6 counts as stuck, but 49.4 resets the count. The seventh round
                // without a gain gives the waypoint up.
                best = distance;
                stuck = 0;
            } else if (++stuck > 6) {
                break;
            }
            // The finger is moved by what the follower still lacks, not to the target, so the
            // offset between finger and brush does not matter. With 100 to go at speed 24 the step
            // is d * 0.24, thus 24 units; a shorter rest is covered at once.
            const eng::Vec2 next = clampInto(finger + (distance > speed ? d * (speed / distance) : d), screen);
            // Pressed against the edge, the finger cannot move any further this way; the next
            // waypoint is tried.
            if (next.distance(finger) < 0.01f) break;
            finger = next;
            hands_.touch(SoakHands::Moved, 0, finger);
            if (!hands_.frame()) return false;
            if (random_.chance(kMeddleChance) && !hands_.meddle()) return false;
        }
    }
    return true;
}

// Lays a zigzag of parallel rows over the part of the area on screen, upright in about three cases
// of ten. The result is empty when nothing of the area is on screen; spacing must be above zero.
std::vector<eng::Vec2> DirectedPlay::sweepPath(const eng::Rect& area, float spacing, float length) {
    std::vector<eng::Vec2> out;
    const eng::Rect r = clippedTo(area, inset(visibleArea(), 3.f));
    if (isEmpty(r)) return out;
    const bool upright = random_.chance(0.3);
    const float along = upright ? r.size.height : r.size.width;
    const float across = upright ? r.size.width : r.size.height;
    const int rows = static_cast<int>(std::ceil(across / spacing)) + 1;
    // As many rows as the length pays for, but at least two. An area of 300 x 100 with spacing 20
    // has 100 / 20 + 1 = 6 rows lying down; 2400 / 300 would allow 8, so all 6 are taken. The
    // inner max keeps the upper bound from falling below the lower.
    const int taken = std::clamp(static_cast<int>(length / std::max(along, 20.f)), 2, std::max(2, rows));
    // When not all rows fit the length, a random run of neighbouring ones is taken, so repeated
    // sweeps cover different parts.
    const int first = random_.range(0, std::max(0, rows - taken));
    bool forward = random_.chance(0.5);
    for (int i = first; i < first + taken; ++i) {
        // Each row is shifted by up to a fifth of the spacing, so that sweeps do not retrace the
        // same lines. The shift can push the first row below zero, which the clamp further down
        // corrects.
        const float c = std::min(across, static_cast<float>(i) * spacing +
                                             static_cast<float>(random_.uniform(-0.2, 0.2)) * spacing);
        const float a0 = forward ? 0.f : along;
        const float a1 = forward ? along : 0.f;
        for (float a : {a0, a1}) {
            const float cc = std::clamp(c, 0.f, across);
            out.push_back(upright ? eng::Vec2(r.origin.x + cc, r.origin.y + a) : eng::Vec2(r.origin.x + a, r.origin.y + cc));
        }
        // Every second row runs backwards, so the finger goes from the end of one to the near end
        // of the next.
        forward = !forward;
    }
    return out;
}

bool DirectedPlay::stillThere(std::uint64_t layer, const StepLayer* step, const eng::Node* tool) const {
    // The layer number must be compared first: once it differs, `step` may be gone and must not be
    // read. The tool is compared by address, so a tool swapped in mid-gesture ends the gesture
    // too.
    return coverage_.currentNumber() == layer && !step->isLeaving && step->tool == tool;
}

bool DirectedPlay::act() {
    const eng::Director& d = eng::Director::getInstance();
    eng::Scene* scene = d.getRunningScene();
    // During a fade no gesture is begun.
    if (!scene || d.isFading()) return false;
    bool done = false;
    if (MiniGameBase* step = coverage_.current()) {
        // A layer on its way out still counts as the current one: nothing is done, and the hub is
        // not tried in its place.
        if (!step->isLeaving) done = inStep(step);
    } else if (firstIn<StartScene>(scene)) {
        done = onTitle();
    } else if (MainScene* hub = firstIn<MainScene>(scene)) {
        done = onHub(hub);
    }
    if (done) ++gestures_;
    return done;
}

bool DirectedPlay::onTitle() {
    const eng::MenuItem* play = button(eng::Director::getInstance().getRunningScene(), kPlayButton);
    if (!play) return false;
    tap(centreOf(clippedTo(worldBox(play), visibleArea())));
    return true;
}

bool DirectedPlay::onHub(MainScene* hub) {
    if (!hub->isTouchEnabled() || hub->isGoingToGameNow() || !hub->getRoomNode()) return false;
    // With a pop-up open, the random inputs deal with it.
    if (HubCheck::hubOnScreen() != hub) return false;
    // The random choice can hit the favourite as well, so its share is a little above 85 in a
    // hundred.
    const int wanted = random_.chance(0.85) ? favourite_ : random_.range(0, MiniGameNode::kBookIdx);
    const MiniGameNode* station = nullptr;
    for (const eng::Node* child : hub->getRoomNode()->getChildren()) {
        const auto* node = dynamic_cast<const MiniGameNode*>(child);
        if (node && node->getCurMiniGameIdx() == wanted && node->isVisible()) station = node;
    }
    if (!station) return false;
    const eng::Rect screen = visibleArea();
    const eng::Vec2 at = centreOf(worldBox(station));
    const eng::Rect middle(screen.origin.x + 80.f, screen.origin.y + 80.f, screen.size.width - 160.f,
                           screen.size.height - 160.f);
    // Within 80 units of the edge the room is scrolled first. Scrolling fills the whole gesture;
    // the station is tapped in a later call, once it is far enough inside.
    if (middle.containsPoint(at)) {
        tap(at);
        return true;
    }
    // Scroll the room toward it with a slow drag that does not coast.
    const float dx = std::clamp(screen.getMidX() - at.x, -500.f, 500.f);
    // The drag is centred on the middle of the screen. With the middle at 480 and a station at
    // 1200, dx is -720, held to -500: the finger runs from 730 to 230 in 30 steps, pulling the
    // room leftwards.
    eng::Vec2 finger(screen.getMidX() - dx / 2.f, screen.origin.y + screen.size.height * 0.3f);
    hands_.touch(SoakHands::Began, 0, finger);
    const int steps = 30;
    for (int i = 0; i < steps; ++i) {
        if (!hands_.frame()) return true;
        finger.x += dx / steps;
        hands_.touch(SoakHands::Moved, 0, finger);
    }
    // Resting before the lift takes the speed out of the drag.
    for (int i = 0; i < 8; ++i)
        if (!hands_.frame()) return true;
    hands_.touch(SoakHands::Ended, 0, finger);
    return true;
}

bool DirectedPlay::inStep(MiniGameBase* step) {
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    // Looked for in the whole scene, not just under the step, and dealt with before anything on
    // the layer.
    if (PhotoView* view = photoViewIn(scene)) {
        const eng::MenuItem* save = view->getSaveLocationBtn();
        const eng::MenuItem* close = view->getCloseBtn();
        // Saving is preferred nine times in ten; closing is the choice otherwise, also when there
        // is no save button or it cannot be pressed.
        const eng::MenuItem* press = save && pressable(save) && random_.chance(0.9) ? save : close;
        if (!press || !pressable(press)) return false;
        tap(centreOf(clippedTo(worldBox(press), visibleArea())));
        return true;
    }
    if (const eng::MenuItem* camera = button(step, kCameraButton);
        camera && !coverage_.currentFinished() && random_.chance(0.3)) {
        tap(centreOf(clippedTo(worldBox(camera), visibleArea())));
        return true;
    }
    // Sometimes passed over though it is there, so that gestures also happen on a layer that is
    // ready to move on.
    if (const eng::MenuItem* next = button(step, kNextButton); next && random_.chance(0.85)) {
        tap(centreOf(clippedTo(worldBox(next), visibleArea())));
        return true;
    }
    // A finale whose photo is saved, or a layer stuck for long: home.
    if ((coverage_.currentFinished() && random_.chance(0.2)) || isStuck(step)) {
        // Without a pressable home button the ordinary gestures below go on.
        if (const eng::MenuItem* home = button(step, kHomeButton)) {
            tap(centreOf(clippedTo(worldBox(home), visibleArea())));
            return true;
        }
    }
    if (fromDrawer(step)) return true;
    auto* layer = dynamic_cast<StepLayer*>(step);
    // A layer takes no touch while something of it glides into place:
    // wait for it, as a player would.
    if (layer && layer->isToolMoving) {
        // Waiting counts as a gesture, so nothing else is tried in this call.
        for (int i = random_.range(5, 20); i > 0; --i)
            if (!hands_.frame()) break;
        return true;
    }
    if (layer && layer->tool && withTool(layer)) return true;
    const std::vector<eng::Vec2> tips = tipsIn(step);
    // Carrying is tried more often when tips are shown. When it finds nothing to carry it has
    // touched nothing yet, so the tap below can follow.
    if (random_.chance(tips.empty() ? 0.4 : 0.7) && carryToTip(step)) return true;
    return tapSomething(step);
}

bool DirectedPlay::withTool(StepLayer* step) {
    eng::Node* tool = step->tool;
    eng::Vec2 finger;
    if (step->isToolMoving || !isShown(tool) || !grabPoint(tool, finger)) return false;
    const std::uint64_t layer = coverage_.currentNumber();
    // The width on screen, at least 2 so that no row spacing is built on zero; 30 stands in when
    // there is no brush.
    const float brush = step->brush ? std::max(2.f, worldBox(step->brush).size.width) : 30.f;
    const std::vector<eng::Vec2> tips = tipsIn(step);
    std::vector<eng::Rect> areas = workAreas(step);
    std::vector<eng::Rect> others;
    const std::vector<const eng::Node*> otherNodes = layerTargets(step, tool, others);
    const int pick = random_.range(0, 99);
    // A sub-step that paints or erases says so; other render textures on
    // the layer are only a guess, so tips shown beside them mostly win.
    const bool paints = (step->paintTexture && isShown(step->paintTexture)) ||
                        (step->eraseTexture && isShown(step->eraseTexture));
    // With nothing to work on, shown tips are taken in every case; otherwise in 35 of 100 while
    // painting, and in 85 of 100 when the areas are just a guess.
    if (!tips.empty() && (areas.empty() || pick < (paints ? 35 : 85)))
        return random_.chance(0.5) ? toolToTip(step, finger, tips, otherNodes, others) : carryToTip(step);
    std::vector<eng::Vec2> path;
    // Rows lie closer than the brush is wide, so they overlap: a brush 40 wide gives 28.
    float spacing = std::clamp(brush * 0.7f, 6.f, 60.f);
    auto any = [&](const std::vector<eng::Rect>& rects) {
        return rects[static_cast<std::size_t>(random_.range(0, static_cast<int>(rects.size()) - 1))];
    };
    // The same draw as above is used again. With tips and a painting sub-step, 35 to 84 sweeps a
    // work area and 85 to 99 goes on to the other things; with guessed areas and tips the draw is
    // 85 or more here, so the guess is not swept.
    if (!areas.empty() && pick < 85) {
        path = sweepPath(any(areas), spacing, kSweepLength);
    } else if (!others.empty()) {
        // Nothing known to work on: over what the layer shows.
        if (random_.chance(0.5)) path = sweepPath(any(others), std::max(spacing, 30.f), kSweepLength);
        else path = circleAround(centreOf(any(others)));
    }
    // Tested before the finger goes down, so a false here leaves no touch open and inStep() can
    // try something else.
    if (path.empty()) return false;
    hands_.touch(SoakHands::Began, 0, finger);
    if (!hands_.frame()) return true;
    // The path is meant for the brush, not the finger, which holds the tool at some other point.
    const Follower follower = [&](eng::Vec2& at) {
        if (!stillThere(layer, step, tool)) return false;
        at = step->brushWorldPosition();
        return true;
    };
    if (!steer(finger, follower, path, kSweepSpeed)) return endGesture(finger);
    for (int i = random_.range(0, 4); i > 0; --i)
        if (!hands_.frame()) return true;
    lift(finger);
    return true;
}

// The middle, six points 14 units around it about 60 degrees apart, and the middle again, so a
// target missed slightly is still brushed over.
std::vector<eng::Vec2> DirectedPlay::circleAround(const eng::Vec2& at) const {
    std::vector<eng::Vec2> path{at};
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.0472f;
        path.push_back(at + eng::Vec2(std::cos(a), std::sin(a)) * 14.f);
    }
    path.push_back(at);
    return path;
}

bool DirectedPlay::toolToTip(StepLayer* step, eng::Vec2 finger, const std::vector<eng::Vec2>& tips,
                             const std::vector<const eng::Node*>& others, const std::vector<eng::Rect>& otherRects) {
    eng::Node* tool = step->tool;
    const std::uint64_t layer = coverage_.currentNumber();
    const eng::Vec2 tip = tips[static_cast<std::size_t>(random_.range(0, static_cast<int>(tips.size()) - 1))];
    // Held for the gesture, so what the layer removes meanwhile can still
    // be asked where it is.
    std::vector<eng::Node*> held;
    // Each node gets one reference here and gives it back in Release, which runs on each return
    // below. The order of `held` is that of `others`, so the indices agree.
    for (const eng::Node* node : others) {
        held.push_back(const_cast<eng::Node*>(node));
        held.back()->retain();
    }
    struct Release {
        std::vector<eng::Node*>& nodes;
        ~Release() {
            for (eng::Node* n : nodes) n->release();
        }
    } release{held};
    const Follower brush = [&](eng::Vec2& at) {
        if (!stillThere(layer, step, tool)) return false;
        at = step->brushWorldPosition();
        return true;
    };
    hands_.touch(SoakHands::Began, 0, finger);
    if (!hands_.frame()) return true;
    const eng::Node* carried = nullptr;
    if (!others.empty() && random_.chance(0.7)) {
        // By way of things to pick up, what the game keeps pulsing first,
        // until one moves with the tool: that is what goes onto the tip.
        std::vector<std::size_t> order = visitOrder(others);
        if (order.size() > kMostVisits) order.resize(kMostVisits);
        for (std::size_t k = 0; k < order.size() && !carried; ++k) {
            // Positions are taken anew before each visit, so that what is compared is the movement
            // during that visit alone.
            std::vector<eng::Vec2> before;
            for (const eng::Node* node : held) before.push_back(centreOf(worldBox(node)));
            const eng::Vec2 b0 = step->brushWorldPosition();
            if (!steer(finger, brush, circleAround(centreOf(otherRects[order[k]])), kCarrySpeed))
                return endGesture(finger);
            // Something is carried when it moved as the brush did, within 4 units. If the brush
            // went (60, 0) and a thing (58, 1), the gap is about 2.2 and it matches; a thing at
            // rest is 60 off. A brush that moved 10 or less proves nothing, as resting things
            // would match as well.
            const eng::Vec2 moved = step->brushWorldPosition() - b0;
            for (std::size_t i = 0; i < held.size() && !carried; ++i)
                if (moved.length() > 10.f && held[i]->getParent() &&
                    (centreOf(worldBox(held[i])) - before[i] - moved).length() < 4.f)
                    carried = held[i];
        }
    }
    const Follower onto = [&](eng::Vec2& at) {
        if (!brush(at)) return false;
        // The carried thing, not the brush, has to come to the tip. If it loses its parent on the
        // way, the brush is followed again.
        if (carried && carried->getParent()) at = centreOf(worldBox(carried));
        return true;
    };
    if (!steer(finger, onto, circleAround(tip), kCarrySpeed)) return endGesture(finger);
    for (int i = random_.range(0, 3); i > 0; --i)
        if (!hands_.frame()) return true;
    lift(finger);
    return true;
}

// For gestures whose steering broke off. The touch was begun, so it is ended if frames still pass,
// and the answer is true because the gesture did take place.
bool DirectedPlay::endGesture(const eng::Vec2& finger) {
    if (hands_.frame()) hands_.touch(SoakHands::Ended, 0, finger);
    return true;
}

std::vector<std::size_t> DirectedPlay::visitOrder(const std::vector<const eng::Node*>& nodes) {
    std::vector<std::size_t> moving, still;
    // Holds indices rather than nodes, so the caller can use them on its rectangles too. What has
    // actions running comes first; each group is shuffled by itself, so that order between the
    // groups stays.
    for (std::size_t k = 0; k < nodes.size(); ++k)
        (nodes[k]->numberOfRunningActions() > 0 ? moving : still).push_back(k);
    auto shuffle = [&](std::vector<std::size_t>& v) {
        for (std::size_t k = v.size(); k > 1; --k)
            std::swap(v[k - 1], v[static_cast<std::size_t>(random_.range(0, static_cast<int>(k) - 1))]);
    };
    shuffle(moving);
    shuffle(still);
    moving.insert(moving.end(), still.begin(), still.end());
    return moving;
}

bool DirectedPlay::dropSpot(const std::vector<const eng::Node*>& nodes, const std::vector<eng::Rect>& rects,
                            std::size_t item, eng::Vec2& at) {
    // The item cannot be dropped on itself, on what it contains or on what contains it. False when
    // that leaves nothing.
    std::vector<std::size_t> others;
    for (std::size_t k = 0; k < nodes.size(); ++k)
        if (k != item && !isUnder(nodes[k], nodes[item]) && !isUnder(nodes[item], nodes[k])) others.push_back(k);
    if (others.empty()) return false;
    // A pulsing hint points at where the item goes: the smallest other
    // thing under the hint, else the one nearest it.
    std::vector<std::size_t> hints;
    for (std::size_t k : others)
        if (nodes[k]->numberOfRunningActions() > 0) hints.push_back(k);
    if (!hints.empty() && random_.chance(0.6)) {
        const std::size_t h = hints[static_cast<std::size_t>(random_.range(0, static_cast<int>(hints.size()) - 1))];
        const eng::Vec2 hint = centreOf(rects[h]);
        // One past the last index, standing for no find.
        const std::size_t none = nodes.size();
        std::size_t under = none, nearest = none;
        float smallest = 1e30f, closest = 1e30f;
        for (std::size_t k : others) {
            if (k == h) continue;
            const float area = rects[k].size.width * rects[k].size.height;
            // The smallest one is the most exact: with the hint's centre inside a 300 x 200 body
            // and an 80 x 60 clip, the clip is taken.
            if (rects[k].containsPoint(hint) && area < smallest) {
                smallest = area;
                under = k;
            }
            const float d = centreOf(rects[k]).distance(hint);
            if (d < closest) {
                closest = d;
                nearest = k;
            }
        }
        const std::size_t k = under != none ? under : nearest;
        if (k != none) {
            at = centreOf(rects[k]);
            return true;
        }
    }
    // Reached without a hint, when the draw passed the hints over, or when the hint is the only
    // other thing. Hints may be picked here themselves.
    at = centreOf(rects[others[static_cast<std::size_t>(random_.range(0, static_cast<int>(others.size()) - 1))]]);
    return true;
}

bool DirectedPlay::carryToTip(MiniGameBase* step) {
    std::vector<eng::Rect> rects;
    const std::vector<const eng::Node*> nodes = layerTargets(step, nullptr, rects);
    if (nodes.empty()) return false;
    auto* layer = dynamic_cast<StepLayer*>(step);
    // Without tips, an item that follows the finger goes onto another
    // thing the layer shows (the hair a clip pins, say).
    const std::vector<Tip> shown = tipsWithOwners(step);
    const bool toTip = !shown.empty();
    // With tips, what the game keeps pulsing or turning is mostly what it
    // wants moved; without, what pulses is a hint and the item is still.
    std::vector<std::size_t> moving, still;
    for (std::size_t k = 0; k < nodes.size(); ++k)
        (nodes[k]->numberOfRunningActions() > 0 ? moving : still).push_back(k);
    const std::vector<std::size_t>& favoured = toTip ? moving : still;
    // Three times in four one from the favoured group, else one of them all, so an item is still
    // found when that group is empty.
    const std::size_t i =
        !favoured.empty() && random_.chance(0.75)
            ? favoured[static_cast<std::size_t>(random_.range(0, static_cast<int>(favoured.size()) - 1))]
            : static_cast<std::size_t>(random_.range(0, static_cast<int>(nodes.size()) - 1));
    eng::Vec2 tip;
    if (toTip) tip = tipFor(rects[i].size, shown, random_);
    else if (!dropSpot(nodes, rects, i, tip)) return false;
    const std::uint64_t number = coverage_.currentNumber();
    eng::Vec2 finger = centreOf(rects[i]);
    // Held for the gesture, so what a drop takes from its parent can still
    // be asked where it is.
    std::deque<eng::RefGuard> held;
    for (const eng::Node* node : nodes) held.emplace_back(const_cast<eng::Node*>(node));
    const eng::Node* tool = layer ? layer->tool : nullptr;
    hands_.touch(SoakHands::Began, 0, finger);
    // Taken from where the touch left things: a layer may move what it
    // takes to the finger as it takes it.
    std::vector<eng::Vec2> before;
    for (const eng::Node* node : nodes) before.push_back(centreOf(worldBox(node)));
    const eng::Vec2 brushBefore = layer ? layer->brushWorldPosition() : finger;
    if (!hands_.frame()) return true;
    // Follows the finger itself and says whether the layer is still there. The number is compared
    // before the step is read, as in stillThere().
    const Follower bare = [&](eng::Vec2& at) {
        if (coverage_.currentNumber() != number || step->isLeaving) return false;
        at = finger;
        return true;
    };
    // A short pull toward the tip shows what the finger took: the tool,
    // something that moves as far as the finger did, or nothing.
    const eng::Vec2 towards = tip - finger;
    const float length = towards.length();
    const eng::Vec2 grabbed = finger;
    // Pulls 40 units, or the whole way when the tip is nearer: at 200 units it covers 40 / 200 =
    // 0.2 of the way. The test for more than 1 unit also keeps the division away from zero.
    if (length > 1.f && !steer(finger, bare, {finger + towards * (std::min(40.f, length) / length)}, kCarrySpeed))
        return endGesture(finger);
    const eng::Vec2 pulled = finger - grabbed;
    bool byBrush = false;
    const eng::Node* carried = nullptr;
    // A hidden tool may be moved along with what the finger took; only a
    // tool on show is what the finger holds.
    if (layer && layer->tool == tool && tool && isShown(tool) && layer->isToolMoving == false &&
        (layer->brushWorldPosition() - brushBefore - pulled).length() < 6.f && pulled.length() > 10.f) {
        byBrush = true;
    } else if (pulled.length() > 10.f) {
        // The first node that moved with the finger, within 6 units, is taken as carried. Pulls of
        // 10 units or less are not judged, since things at rest would pass for carried.
        for (std::size_t k = 0; k < nodes.size() && !carried; ++k)
            if (nodes[k]->getParent() && (centreOf(worldBox(nodes[k])) - before[k] - pulled).length() < 6.f)
                carried = nodes[k];
    }
    // Nothing came along: no spot of its own to take it to.
    if (!toTip && !byBrush && !carried) return endGesture(finger);
    const Follower follower = [&](eng::Vec2& at) {
        if (!bare(at)) return false;
        // From here the finger is steered so that the brush or the carried thing reaches the tip.
        // With neither of them, which happens only with tips shown, the finger itself goes there.
        if (byBrush && layer->tool == tool) at = layer->brushWorldPosition();
        else if (carried && carried->getParent()) at = centreOf(worldBox(carried));
        return true;
    };
    if (!steer(finger, follower, circleAround(tip), kCarrySpeed)) return endGesture(finger);
    for (int k = random_.range(1, 3); k > 0; --k)
        if (!hands_.frame()) return true;
    lift(finger);
    return true;
}

bool DirectedPlay::fromDrawer(MiniGameBase* step) {
    auto* drawer = firstIn<StagepropDetails>(step);
    // An open drawer is worked on further down; without a usable one the panel is tried. In both
    // cases four calls in ten return false, leaving room for the other gestures.
    if (!drawer || !isShown(drawer) || !drawer->isTouchEnabled() || !drawer->getTableView()) {
        // A closed panel: open a kind.
        auto* panel = firstIn<StagepropOption>(step);
        if (!panel || !panel->getMenu() || !random_.chance(0.6)) return false;
        std::vector<const eng::MenuItem*> kinds;
        for (const eng::Node* child : panel->getMenu()->getChildren())
            if (const auto* item = dynamic_cast<const eng::MenuItem*>(child); item && pressable(item)) kinds.push_back(item);
        if (kinds.empty()) return false;
        const eng::MenuItem* kind = kinds[static_cast<std::size_t>(random_.range(0, static_cast<int>(kinds.size()) - 1))];
        const eng::Rect r = clippedTo(worldBox(kind), visibleArea());
        if (isEmpty(r)) return false;
        tap(centreOf(r));
        return true;
    }
    if (!random_.chance(0.6)) return false;
    eng::TableView* table = drawer->getTableView();
    // The table's window in world coordinates. Cells are clipped to it, since those in use may be
    // partly scrolled out.
    const eng::Rect view = table->nodeToWorldTransform().apply(eng::Rect(eng::Vec2(), table->getViewSize()));
    std::vector<eng::Rect> cells;
    for (const eng::TableViewCell* cell : table->getCellsInUse()) {
        // Built from the cell's position in its parent and the drawer's cell size instead of the
        // cell's own size. More than 20 units must be left each way, so that the finger lands on
        // the cell and not at its rim.
        const eng::Rect r = clippedTo(
            cell->getParent()->nodeToWorldTransform().apply(eng::Rect(cell->getPosition(), drawer->getCellSize())),
            clippedTo(view, visibleArea()));
        if (r.size.width > 20.f && r.size.height > 20.f) cells.push_back(r);
    }
    if (cells.empty()) return false;
    const eng::Rect cell = cells[static_cast<std::size_t>(random_.range(0, static_cast<int>(cells.size()) - 1))];
    eng::Vec2 finger = centreOf(cell);
    if (random_.chance(0.4)) {
        tap(finger);
        return true;
    }
    // Pulled out leftwards, then onto the model or a tip.
    eng::Vec2 target;
    const std::vector<eng::Vec2> tips = tipsIn(step);
    const auto* model = firstIn<DressupModel>(step);
    // With both tips and a model shown the odds are even; with one of them, that one is the
    // target. With neither the method gives up before touching.
    if (!tips.empty() && (!model || random_.chance(0.5))) {
        target = tips[static_cast<std::size_t>(random_.range(0, static_cast<int>(tips.size()) - 1))];
    } else if (model) {
        const eng::Rect body = clippedTo(worldBox(model), inset(visibleArea(), 4.f));
        if (isEmpty(body)) return false;
        // Stays off the rim of the model. A body 200 wide starting at 100 gives x from 140 to 260;
        // in height a fifth is left out below and a tenth above.
        target = eng::Vec2(static_cast<float>(random_.uniform(body.getMinX() + body.size.width * 0.2, body.getMaxX() - body.size.width * 0.2)),
                           static_cast<float>(random_.uniform(body.getMinY() + body.size.height * 0.2, body.getMaxY() - body.size.height * 0.1)));
    } else {
        return false;
    }
    const std::uint64_t layer = coverage_.currentNumber();
    hands_.touch(SoakHands::Began, 0, finger);
    // Five moves of 9 units, 45 in all, one per frame, so the leftward pull is seen before the
    // finger turns toward the target.
    for (int i = 0; i < 5; ++i) {
        if (!hands_.frame()) return true;
        finger.x -= 9.f;
        hands_.touch(SoakHands::Moved, 0, finger);
    }
    const Follower follower = [&](eng::Vec2& at) {
        // Nothing tells which node was pulled out, so the finger itself is what must reach the
        // target.
        if (coverage_.currentNumber() != layer || step->isLeaving) return false;
        at = finger;
        return true;
    };
    // The result is not needed: lift() lets a frame pass first and ends the touch only if that
    // succeeds.
    steer(finger, follower, {target}, kCarrySpeed);
    lift(finger);
    return true;
}

bool DirectedPlay::tapSomething(MiniGameBase* step) {
    std::vector<eng::Rect> rects;
    layerTargets(step, nullptr, rects);
    if (rects.empty()) return false;
    const eng::Rect r = rects[static_cast<std::size_t>(random_.range(0, static_cast<int>(rects.size()) - 1))];
    // A random point within the target instead of its middle, so repeated taps reach different
    // parts of it.
    tap(eng::Vec2(static_cast<float>(random_.uniform(r.getMinX(), r.getMaxX())),
                  static_cast<float>(random_.uniform(r.getMinY(), r.getMaxY()))));
    return true;
}

}  // namespace host
