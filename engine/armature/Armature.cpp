/*
 * Builds a skeleton of bones from loaded data and draws their display nodes. init() looks the data
 * up by name, and initWithData() creates every display, poses the bones and measures them. After
 * that update() hands time to the animation, updateBones() turns poses into transforms relative to
 * the armature, and drawing and bounds both read these. A bone's displays are retained here and
 * visited by drawBones(), apart from the ordinary children.
 */
#include "engine/armature/Armature.h"

#include <algorithm>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

namespace eng {

BoneTransform ArmatureBone::local() const {
    const BoneTransform& b = data->base;
    const BoneTransform& d = pose.delta;
    BoneTransform t;
    t.x = b.x + d.x;
    t.y = b.y + d.y;
    // Scale deltas are centred on 1 and added, not multiplied: a base of 2 with a delta of 1.5
    // gives 2.5, and a delta of 1 leaves the base as it is.
    t.scaleX = b.scaleX + (d.scaleX - 1.f);
    t.scaleY = b.scaleY + (d.scaleY - 1.f);
    t.skewX = b.skewX + d.skewX;
    t.skewY = b.skewY + d.skewY;
    return t;
}

Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    if (!a->init(name)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool Armature::init(const std::string& name) {
    // A second init would append another set of bones to the first.
    if (data_) {
        engineLog("Armature: \"%s\" is already made", data_->name.c_str());
        return false;
    }
    auto found = ArmatureDataManager::getInstance().find(name);
    if (!found.armature) {
        engineLog("Armature: no loaded file defines \"%s\"", name.c_str());
        return false;
    }
    return initWithData(found.file, found.armature, found.animation);
}

Armature::~Armature() {
    for (ArmatureBone& b : bones_)
        for (Node*& d : b.displays) safeRelease(d);
}

bool Armature::initWithData(std::shared_ptr<const ArmatureFileData> file, const ArmatureData* data,
                            const AnimationData* animation) {
    if (!Node::init()) return false;
    // The shared file is held for as long as the armature, beside the raw pointers into loaded
    // data that it and its bones keep.
    file_ = std::move(file);
    data_ = data;
    animation_.data_ = animation;
    bones_.reserve(data_->bones.size());
    for (const BoneData& bd : data_->bones) {
        ArmatureBone bone;
        bone.data = &bd;
        for (const DisplayData& dd : bd.displays) {
            Node* display = createDisplay(dd);
            // An empty node stands in for a display that cannot be made, so that the indices of
            // displays keep matching those of the bone's data.
            if (!display) display = Node::create();
            display->retain();
            display->setAnchorPoint(dd.pivot);
            display->setPosition(Vec2());
            bone.displays.push_back(display);
        }
        bones_.push_back(std::move(bone));
    }
    // Must come before the measuring, which reads the world transforms set here.
    updateBones();
    const Rect box = displayBox();
    contentOrigin_ = box.origin;
    // The content size comes from this initial pose; boundingBox() measures the current one
    // instead.
    setContentSize(box.size);
    scheduleUpdate();
    return true;
}

const std::string& Armature::getArmatureName() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

const ArmatureBone* Armature::getBone(const std::string& name) const {
    for (const ArmatureBone& b : bones_)
        if (b.data->name == name) return &b;
    return nullptr;
}

void Armature::updateBones() {
    // The order must list a parent before its children, because a child reads the parent's world
    // transform from this same pass.
    for (int index : data_->updateOrder) {
        ArmatureBone& b = bones_[static_cast<std::size_t>(index)];
        const AffineTransform local = b.local().toAffine();
        const int parent = b.data->parentIndex;
        b.world = parent >= 0 ? bones_[static_cast<std::size_t>(parent)].world.concat(local) : local;
        b.z = b.data->z + b.pose.z;
    }
}

Rect Armature::displayBox() const {
    Rect box;
    bool any = false;
    for (const ArmatureBone& b : bones_) {
        const Node* d = b.shownDisplay();
        if (!d || !d->isVisible()) continue;
        const Size& s = d->getContentSize();
        // A display without any extent would otherwise pull the box towards its own position.
        if (s.width <= 0.f && s.height <= 0.f) continue;
        const DisplayData& dd = b.data->displays[static_cast<std::size_t>(b.pose.displayIndex)];
        const AffineTransform t = b.world.concat(dd.skin.toAffine()).concat(d->nodeToParentTransform());
        const Rect r = t.apply(Rect(0, 0, s.width, s.height));
        // The first box is taken as it is, since a union with the default one could stretch the
        // result to the origin.
        box = any ? box.unionWith(r) : r;
        any = true;
    }
    return box;
}

Rect Armature::boundingBox() const { return nodeToParentTransform().apply(displayBox()); }

Vec2 Armature::getAnchorPointInPoints() const {
    // The box need not begin at zero: with origin (-50, 0), size 100 by 200 and anchor (0.5, 0.5)
    // this gives (0, 100).
    return {contentOrigin_.x + anchor_.x * contentSize_.width, contentOrigin_.y + anchor_.y * contentSize_.height};
}

void Armature::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    // Hidden displays are set too, so a bone that switches display later shows the right opacity.
    for (ArmatureBone& b : bones_)
        for (Node* d : b.displays) d->setOpacity(opacity);
}

void Armature::setColor(const Color3B& color) {
    Node::setColor(color);
    for (ArmatureBone& b : bones_)
        for (Node* d : b.displays) d->setColor(color);
}

void Armature::onEnter() {
    Node::onEnter();
    if (data_ && !isUpdateScheduled()) scheduleUpdate();
}

void Armature::update(float dt) { animation_.update(dt); }

void Armature::visit(RenderContext& ctx, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    RefGuard guard(this);
    const AffineTransform world = parentToWorld.concat(nodeToParentTransform());
    std::size_t i = 0;
    // Children below zero are drawn behind the bones and the rest in front. The loop stops at the
    // first child that is not negative, so the list has to be in z order.
    for (; i < children_.size() && children_[i]->getZOrder() < 0; ++i) children_[i]->visit(ctx, world);
    draw(ctx, world);
    drawBones(ctx, world);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, world);
}

void Armature::drawBones(RenderContext& ctx, const AffineTransform& world) {
    std::vector<const ArmatureBone*> order;
    order.reserve(bones_.size());
    for (const ArmatureBone& b : bones_)
        if (b.shownDisplay()) order.push_back(&b);
    // Sorts pointers, because parent indices depend on the order of the bones themselves; being
    // stable, it draws bones of equal z in that order.
    std::stable_sort(order.begin(), order.end(),
                     [](const ArmatureBone* x, const ArmatureBone* y) { return x->z < y->z; });
    for (const ArmatureBone* b : order) {
        const DisplayData& dd = b->data->displays[static_cast<std::size_t>(b->pose.displayIndex)];
        // From right to left: the display's skin offset, the bone within the armature, then the
        // armature in the world.
        b->shownDisplay()->visit(ctx, world.concat(b->world).concat(dd.skin.toAffine()));
    }
}

}  // namespace eng
