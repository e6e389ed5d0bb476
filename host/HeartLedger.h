#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "frame/RepairShopData.h"

namespace eng {
class Node;
}

namespace host {

// Keeps the game honest about hearts from the outside: between two looks
// the count may only rise by hearts that were seen flying and have landed
// (a step stores one when its heart lands, or when it leaves with the heart
// still in the air, even one launched in the frame it leaves) and drop by
// the prices of shop entries bought meanwhile; a bought entry never
// becomes unbought. Each heart belongs to the step layer that launched it,
// and to its sub-step when the layer has them: a sub-step gives one heart,
// or one per target it counts down, per tip it shows or per heart launched
// apart from the others in place or time (what earns a heart launches it
// where it is, so one thing rewarded twice at once is caught).
class HeartLedger {
public:
    HeartLedger();
    ~HeartLedger();
    HeartLedger(const HeartLedger&) = delete;
    HeartLedger& operator=(const HeartLedger&) = delete;

    // The first look; the count the session starts with.
    void start();
    // False with a message when the count moved in a way nothing explains.
    bool check(std::string& error);

    int startHearts() const { return startHearts_; }
    int hearts() const { return hearts_; }
    int awarded() const { return awarded_; }
    int spent() const { return spent_; }
    int purchases() const { return purchases_; }
    // Hearts seen in the air and not landed yet.
    int flyingHearts() const { return static_cast<int>(flying_.size()); }
    // The most hearts one layer of each class awarded in the session.
    const std::map<std::string, int>& mostByLayer() const { return mostByLayer_; }

private:
    struct Flying {
        eng::Node* heart;  // retained, so a heart whose layer went away can still be asked
        std::uint64_t layer;
        int subStep;  // -1 for a layer without sub-steps
        eng::Vec2 from;  // in the layer, where it was first seen
        std::uint64_t seen;  // the director's frame then
    };
    struct Earning {
        eng::Vec2 at;
        std::uint64_t frame;
    };
    struct Layer {
        std::string name;
        int hearts = 0;
        int subStep = -1;  // at the last look
    };
    void lookForFlyingHearts();
    void watchLayers();
    void forgetHearts();
    // The layer's number in this session, given when first seen.
    std::uint64_t layerNumber(eng::Node* layer);
    bool landed(const Flying& heart, std::string& error);

    std::vector<RepairShopEntry> entries_;
    std::vector<bool> bought_;
    std::vector<Flying> flying_;
    // Layers on screen at the last look, by address, and what is known of
    // every layer seen.
    std::map<const eng::Node*, std::uint64_t> onScreen_;
    std::map<std::uint64_t, Layer> layers_;
    std::uint64_t nextLayer_ = 1;
    // By layer and sub-step: hearts landed, and the most targets the
    // sub-step was seen to have left or tips it was seen to show.
    std::map<std::pair<std::uint64_t, int>, int> subStepHearts_;
    std::map<std::pair<std::uint64_t, int>, int> subStepTargets_;
    // By layer and sub-step: the hearts launched apart from the others in
    // place or time, each for something new.
    std::map<std::pair<std::uint64_t, int>, std::vector<Earning>> subStepEarnings_;
    std::map<std::string, int> mostByLayer_;
    int startHearts_ = 0;
    int hearts_ = 0;
    int awarded_ = 0;
    int spent_ = 0;
    int purchases_ = 0;
};

}  // namespace host
