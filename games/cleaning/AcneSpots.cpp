/*
 * Chooses random spot places and turns them into pictures on a face model. draw() wraps the places
 * in plain nodes, of() turns the array a layer was handed back into a checked list, and the two
 * add methods read nothing but a node's position. The class keeps no state beyond the constant
 * table, so the drawn array is what carries the choice from one layer to the next.
 */
#include "games/cleaning/AcneSpots.h"

#include "app/GamePictures.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/sprites/Sprite.h"

const std::vector<eng::Vec2>& AcneSpots::places() {
    // Built once, on first use. The 23 places are all different and far more than kCount, so a
    // draw always fills its six.
    static const std::vector<eng::Vec2> table = {
        {214, 456}, {250, 458}, {289, 468}, {184, 490}, {293, 492}, {155, 499}, {316, 497}, {159, 513},
        {206, 525}, {288, 529}, {338, 529}, {351, 551}, {272, 548}, {214, 557}, {134, 552}, {238, 537},
        {250, 593}, {216, 645}, {263, 663}, {208, 693}, {248, 718}, {306, 705}, {263, 721},
    };
    return table;
}

eng::Array* AcneSpots::draw() {
    eng::Array* left = eng::Array::create();
    for (const eng::Vec2& place : places()) {
        eng::Node* spot = eng::Node::create();
        spot->setPosition(place);
        left->add(spot);
    }
    eng::Array* drawn = eng::Array::create();
    for (int i = 0; i < kCount && left->count() > 0; ++i) {
        const int n = static_cast<int>(left->count());
        // With 23 places left, a random value of 0.5 gives 11. A product that rounds up to 23
        // would be one past the end and is pulled back to 22.
        int index = static_cast<int>(eng::Random::random01() * static_cast<float>(n));
        if (index >= n) index = n - 1;
        // Added to the new array before it leaves the old one, so an array holds the node
        // throughout. The removal is what keeps the places different.
        drawn->add(left->at(static_cast<std::size_t>(index)));
        left->removeAt(static_cast<std::size_t>(index));
    }
    return drawn;
}

std::vector<eng::Node*> AcneSpots::of(eng::Ref* userObject, const std::string& layer) {
    std::vector<eng::Node*> spots;
    // The cast of a null pointer is null too, so a missing object and one of another type both
    // take the branch below.
    const auto* array = dynamic_cast<const eng::Array*>(userObject);
    if (!array) {
        eng::engineLog("%s: no acne spots were handed over; the face shows none", layer.c_str());
        return spots;
    }
    // Entries that are not nodes are skipped without counting towards the six, so seven entries
    // with one stray still give six spots.
    for (std::size_t i = 0; i < array->count() && spots.size() < static_cast<std::size_t>(kCount); ++i)
        if (auto* spot = dynamic_cast<eng::Node*>(array->at(i))) spots.push_back(spot);
    if (spots.size() < static_cast<std::size_t>(kCount))
        eng::engineLog("%s: %d of %d acne spots were handed over; the face shows those", layer.c_str(),
                       static_cast<int>(spots.size()), kCount);
    return spots;
}

eng::Sprite* AcneSpots::addToModel(eng::Node* model, const eng::Node* spot, int mode, std::uint8_t frontOpacity) {
    if (!model || !spot) return nullptr;
    eng::Sprite* back = GamePictures::sprite("c_one_acne_back_big.png");
    eng::Sprite* front = GamePictures::sprite("c_one_acne_front_big.png");
    float scale = 1.f;
    eng::Vec2 at = spot->getPosition();
    if (mode == kSmall) {
        scale = kShrink;
        // On the small face the caller's frontOpacity is overwritten.
        frontOpacity = kFaintFront;
    } else if (mode == kEnlarged) {
        // The place is scaled, not the picture: (250, 458) becomes about (488.2, 894.4).
        at = at * kEnlarge;
    }
    for (eng::Sprite* picture : {back, front}) {
        picture->setScale(scale);
        picture->setPosition(at);
    }
    front->setOpacity(frontOpacity);
    model->addChild(back, kBackZ);
    model->addChild(front, kFrontZ);
    return front;
}

eng::Sprite* AcneSpots::addBackToModel(eng::Node* model, const eng::Node* spot, int z) {
    if (!model || !spot) return nullptr;
    eng::Sprite* back = GamePictures::sprite("c_one_acne_back_big.png");
    back->setScale(kShrink);
    back->setPosition(spot->getPosition());
    model->addChild(back, z);
    return back;
}
