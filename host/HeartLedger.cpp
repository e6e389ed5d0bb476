/*
 * Checks the stored heart count against what was seen to change it. start takes the first count
 * and the shop's bought flags; check settles the hearts that stopped flying, prices new purchases,
 * reads the count again and compares. Layers are looked at before hearts are settled, since landed
 * reads the targets and tips watchLayers notes, and new hearts are picked up last. A failed check
 * has still taken over the new count and flags, so the next one starts from there.
 */
#include "host/HeartLedger.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/HeartDataHander.h"
#include "frame/MiniGameBase.h"
#include "frame/RepairPurchases.h"
#include "games/common/StepLayer.h"
#include "host/SoakTargets.h"

namespace host {

namespace {

constexpr const char* kHeartPicture = "comm_heart.png";

// Hearts launched this close in place and time came from one thing.
constexpr float kSamePlace = 20.f;
constexpr std::uint64_t kSameMoment = 30;
// Where a heart never seen in the air came from: nothing new earned it.
const eng::Vec2 kNowhere(std::numeric_limits<float>::quiet_NaN(), 0.f);

// A heart that is hidden, or whose node stopped running because its layer exited, no longer flies
// and counts as landed.
bool isFlying(const eng::Node* heart) { return heart->isVisible() && heart->isRunning(); }

void collectLayers(eng::Node* node, std::vector<MiniGameBase*>& out) {
    if (auto* layer = dynamic_cast<MiniGameBase*>(node)) out.push_back(layer);
    for (eng::Node* child : node->getChildren()) collectLayers(child, out);
}

// The layers of the running scene and of one that a fade takes away: until
// it exits, a leaving layer can still launch and store hearts.
std::vector<MiniGameBase*> layersAlive() {
    std::vector<MiniGameBase*> out;
    eng::Director& d = eng::Director::getInstance();
    if (eng::Scene* s = d.getRunningScene()) collectLayers(s, out);
    if (eng::Scene* s = d.getLeavingScene(); s && s != d.getRunningScene()) collectLayers(s, out);
    return out;
}

// The markers a layer shows where something is to be dropped or done.
int tipsShown(const eng::Node* layer) {
    const eng::TextureCache& cache = eng::TextureCache::getInstance();
    const eng::Texture* plain = cache.textureForKey("comm_tip.png");
    const eng::Texture* coloured = cache.textureForKey("comm_tip_color.png");
    if (!plain && !coloured) return 0;
    int tips = 0;
    std::vector<const eng::Node*> stack{layer};
    while (!stack.empty()) {
        const eng::Node* node = stack.back();
        stack.pop_back();
        // Skips the whole branch, as its children are not pushed: a visible tip under a hidden
        // parent is not counted.
        if (!node->isVisible()) continue;
        const auto* sprite = dynamic_cast<const eng::Sprite*>(node);
        if (sprite && (sprite->getTexture() == plain || sprite->getTexture() == coloured)) ++tips;
        for (const eng::Node* child : node->getChildren()) stack.push_back(child);
    }
    return tips;
}

}  // namespace

HeartLedger::HeartLedger() = default;

HeartLedger::~HeartLedger() { forgetHearts(); }

void HeartLedger::forgetHearts() {
    for (const Flying& f : flying_) f.heart->release();
    flying_.clear();
}

// entries_ and bought_ stay parallel by index, which check relies on. A heart already in the air
// at this look counts as awarded once it lands.
void HeartLedger::start() {
    entries_ = RepairShopData::load();
    bought_.clear();
    for (const RepairShopEntry& e : entries_) bought_.push_back(RepairPurchases::isBought(e.number));
    startHearts_ = hearts_ = HeartDataHander::getHasHeartNums();
    awarded_ = spent_ = purchases_ = 0;
    forgetHearts();
    watchLayers();
    lookForFlyingHearts();
}

// An address stands for a layer just while it is in onScreen_. A layer built later at the address
// of one already gone at the last look gets a new number, so their hearts are not added together.
std::uint64_t HeartLedger::layerNumber(eng::Node* layer) {
    auto it = onScreen_.find(layer);
    if (it != onScreen_.end()) return it->second;
    const std::uint64_t n = nextLayer_++;
    layers_[n].name = soakClassName(layer);
    return n;
}

void HeartLedger::watchLayers() {
    std::map<const eng::Node*, std::uint64_t> now;
    for (MiniGameBase* layer : layersAlive()) {
        const std::uint64_t n = layerNumber(layer);
        now[layer] = n;
        if (const auto* step = dynamic_cast<const StepLayer*>(layer)) {
            layers_[n].subStep = step->stepIndex;
            int& most = subStepTargets_[{n, step->stepIndex}];
            // The highest value seen is kept while targetsLeft counts down: looks at 3, 2 and 1
            // leave 3.
            most = std::max({most, step->targetsLeft, tipsShown(step)});
        }
    }
    // Replaced after the loop, because layerNumber still searches the old map during it. Layers
    // that left drop out here but keep their entry in layers_.
    onScreen_ = std::move(now);
}

void HeartLedger::lookForFlyingHearts() {
    eng::Texture* heartTexture = eng::TextureCache::getInstance().textureForKey(kHeartPicture);
    if (!heartTexture) return;
    for (const auto& [node, number] : onScreen_) {
        auto* layer = const_cast<eng::Node*>(node);
        for (eng::Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            // A heart picture that stands still or sits at another depth is not an award: a flight
            // needs kHeartZ and a running action.
            if (!sprite || sprite->getTexture() != heartTexture || child->getZOrder() != MiniGameBase::kHeartZ ||
                !isFlying(child) || child->numberOfRunningActions() == 0)
                continue;
            // Comparing addresses is enough, since the reference held in flying_ keeps another
            // heart from getting the same address.
            if (std::any_of(flying_.begin(), flying_.end(), [&](const Flying& f) { return f.heart == child; }))
                continue;
            const auto* step = dynamic_cast<const StepLayer*>(layer);
            child->retain();
            flying_.push_back(Flying{child, number, step ? step->stepIndex : -1, child->getPosition(),
                                     eng::Director::getInstance().getFrameCount()});
        }
    }
}

// The first problem found is kept in error.
bool HeartLedger::landed(const Flying& heart, std::string& error) {
    Layer& layer = layers_[heart.layer];
    ++layer.hearts;
    int& most = mostByLayer_[layer.name];
    most = std::max(most, layer.hearts);
    if (heart.subStep < 0) return true;
    const std::pair<std::uint64_t, int> key{heart.layer, heart.subStep};
    const int hearts = ++subStepHearts_[key];
    // What earns a heart launches it where it is; one from the place and
    // moment of another is the same thing rewarded twice.
    std::vector<Earning>& earnings = subStepEarnings_[key];
    // Against an earning at frame 100, a heart first seen at frame 110 and 15 units away is the
    // same thing again; at 25 units, or at frame 140, it is a new earning. A heart from kNowhere
    // has no place to compare, so it adds none.
    const bool again = std::isnan(heart.from.x) || std::any_of(earnings.begin(), earnings.end(), [&](const Earning& e) {
                           return e.at.distance(heart.from) < kSamePlace && heart.seen - e.frame < kSameMoment;
                       });
    if (!again) earnings.push_back(Earning{heart.from, heart.seen});
    // The largest of the three counts, not their sum. With no targets or tips, two hearts from one
    // spot at once leave one earning, so the limit is 1 and the second is a problem; with 3
    // targets seen, three pass.
    const int can = std::max({1, subStepTargets_[key], static_cast<int>(earnings.size())});
    if (hearts <= can) return true;
    if (error.empty())
        error = layer.name + " awarded " + std::to_string(hearts) + " hearts in its sub-step " +
            std::to_string(heart.subStep) + ", which can give " + std::to_string(can);
    return false;
}

bool HeartLedger::check(std::string& error) {
    const std::map<const eng::Node*, std::uint64_t> before = onScreen_;
    watchLayers();
    std::string problem;
    int landedNow = 0;
    for (auto it = flying_.begin(); it != flying_.end();) {
        if (isFlying(it->heart)) {
            ++it;
            continue;
        }
        ++landedNow;
        landed(*it, problem);
        it->heart->release();
        it = flying_.erase(it);
    }
    int price = 0;
    std::string unbought;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const bool now = RepairPurchases::isBought(entries_[i].number);
        // An entry priced at zero or less still counts as a purchase but takes nothing off the
        // expected hearts.
        if (now && !bought_[i]) {
            ++purchases_;
            if (entries_[i].price > 0) price += entries_[i].price;
        }
        if (!now && bought_[i]) unbought += " " + std::to_string(entries_[i].number);
        bought_[i] = now;
    }
    const int last = hearts_;
    hearts_ = HeartDataHander::getHasHeartNums();
    // A layer that launches a heart in the frame it exits stores it at
    // once, never seen in the air: one such heart per layer gone.
    for (const auto& [node, number] : before) {
        // With 10 hearts before, one landed and 3 spent, 8 are explained. A count of 9 credits one
        // heart to a layer that left, which raises landedNow, and the next turn stops here. A
        // count of 8 credits none.
        if (hearts_ <= last + landedNow - price) break;
        if (onScreen_.count(node) && onScreen_.at(node) == number) continue;
        ++landedNow;
        // landed does not use the heart pointer, so null will do. The sub-step is the one at the
        // layer's last look, and kNowhere keeps the heart from raising its own limit.
        landed(Flying{nullptr, number, layers_[number].subStep, kNowhere, 0}, problem);
    }
    awarded_ += landedNow;
    spent_ += price;
    lookForFlyingHearts();
    if (!problem.empty()) {
        error = problem;
        return false;
    }
    if (!unbought.empty()) {
        error = "shop entries no longer bought:" + unbought;
        return false;
    }
    // From 10 hearts with 2 landed and 5 spent the count must be exactly 7, so a lost heart fails
    // as an extra one does.
    if (hearts_ != last + landedNow - price) {
        error = "hearts went from " + std::to_string(last) + " to " + std::to_string(hearts_) + " with " +
                std::to_string(landedNow) + " landed and " + std::to_string(price) + " spent";
        return false;
    }
    if (hearts_ < 0) {
        error = "hearts below zero: " + std::to_string(hearts_);
        return false;
    }
    return true;
}

}  // namespace host
