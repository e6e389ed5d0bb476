#include "host/HeartLedger.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/HeartDataHander.h"
#include "frame/MiniGameBase.h"
#include "frame/RepairPurchases.h"

namespace host {

namespace {

constexpr const char* kHeartPicture = "comm_heart.png";

bool isFlying(const eng::Node* heart) { return heart->isVisible() && heart->isRunning(); }

void collect(eng::Node* node, eng::Texture* heartTexture, std::vector<eng::Node*>& out) {
    if (dynamic_cast<MiniGameBase*>(node)) {
        for (eng::Node* child : node->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && sprite->getTexture() == heartTexture && child->getZOrder() == MiniGameBase::kHeartZ &&
                isFlying(child) && child->numberOfRunningActions() > 0)
                out.push_back(child);
        }
    }
    for (eng::Node* child : node->getChildren()) collect(child, heartTexture, out);
}

}  // namespace

HeartLedger::HeartLedger() = default;

HeartLedger::~HeartLedger() { forgetHearts(); }

void HeartLedger::forgetHearts() {
    for (eng::Node* heart : flying_) heart->release();
    flying_.clear();
}

void HeartLedger::start() {
    entries_ = RepairShopData::load();
    bought_.clear();
    for (const RepairShopEntry& e : entries_) bought_.push_back(RepairPurchases::isBought(e.number));
    startHearts_ = hearts_ = HeartDataHander::getHasHeartNums();
    awarded_ = spent_ = purchases_ = 0;
    forgetHearts();
    lookForFlyingHearts();
}

void HeartLedger::lookForFlyingHearts() {
    eng::Texture* heartTexture = eng::TextureCache::getInstance().textureForKey(kHeartPicture);
    if (!heartTexture) return;
    std::vector<eng::Node*> found;
    eng::Director& d = eng::Director::getInstance();
    if (eng::Scene* s = d.getRunningScene()) collect(s, heartTexture, found);
    if (eng::Scene* s = d.getSceneToDraw(); s && s != d.getRunningScene()) collect(s, heartTexture, found);
    for (eng::Node* heart : found) {
        if (std::find(flying_.begin(), flying_.end(), heart) != flying_.end()) continue;
        heart->retain();
        flying_.push_back(heart);
    }
}

bool HeartLedger::check(std::string& error) {
    int landed = 0;
    for (auto it = flying_.begin(); it != flying_.end();) {
        if (isFlying(*it)) {
            ++it;
            continue;
        }
        ++landed;
        (*it)->release();
        it = flying_.erase(it);
    }
    int price = 0;
    std::string unbought;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const bool now = RepairPurchases::isBought(entries_[i].number);
        if (now && !bought_[i]) {
            ++purchases_;
            if (entries_[i].price > 0) price += entries_[i].price;
        }
        if (!now && bought_[i]) unbought += " " + std::to_string(entries_[i].number);
        bought_[i] = now;
    }
    const int before = hearts_;
    hearts_ = HeartDataHander::getHasHeartNums();
    awarded_ += landed;
    spent_ += price;
    lookForFlyingHearts();
    if (!unbought.empty()) {
        error = "shop entries no longer bought:" + unbought;
        return false;
    }
    if (hearts_ != before + landed - price) {
        error = "hearts went from " + std::to_string(before) + " to " + std::to_string(hearts_) + " with " +
                std::to_string(landed) + " landed and " + std::to_string(price) + " spent";
        return false;
    }
    if (hearts_ < 0) {
        error = "hearts below zero: " + std::to_string(hearts_);
        return false;
    }
    return true;
}

}  // namespace host
