/*
 * Checks how places are drawn from a table of face positions and how two layers turn one such
 * place into sprites. The draws run on constant random sources, whose results can be worked out by
 * hand, then on seeds. The second test gives each layer's addOneAcne2Model a node at a table
 * position and reads scale, position, order and opacity off the two sprites added to that layer's
 * model.
 */
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "FaceSpaFixture.h"
#include "games/cleaning/Cleaning.h"
#include "games/cleaning/Cleaning1.h"

namespace {

class AcneSpotsTest : public FaceSpaTest {
protected:
    // The table indexes of the places drawn, in the order drawn.
    static std::vector<int> drawnPlaces() {
        eng::Array* drawn = Cleaning::getRandomAcnePostions();
        std::vector<int> out;
        for (eng::Ref* r : drawn->items()) {
            const eng::Vec2 at = static_cast<eng::Node*>(r)->getPosition();
            // A drawn node is traced to its table index by exact position; one that stands
            // anywhere else stays -1.
            int found = -1;
            for (std::size_t i = 0; i < AcneSpots::places().size(); ++i)
                if (AcneSpots::places()[i] == at) found = static_cast<int>(i);
            out.push_back(found);
        }
        return out;
    }
};

TEST_F(AcneSpotsTest, SixPlacesAreDrawnFromTheTableWithoutRepeats) {
    ASSERT_EQ(AcneSpots::places().size(), 23u);
    // Each draw indexes the places still left. At one half, 21 left give index 10, place 10; 20
    // left give index 10 again, now place 13, as 10, 11 and 12 are gone.
    struct Case {
        const char* name;
        std::function<std::uint32_t()> source;
        std::vector<int> places;
    } cases[] = {
        {"always 0: the first place left, six times", [] { return 0u; }, {0, 1, 2, 3, 4, 5}},
        // 2^31 - 1 rounds to 1.0 in single precision: the last place left.
        {"always 2^31 - 1", [] { return 0x7fffffffu; }, {22, 21, 20, 19, 18, 17}},
        // Half way: 11 of 23, then 11 of 22 (the old 12), 10 of 21 ...
        {"always 2^30", [] { return 0x40000000u; }, {11, 12, 10, 13, 9, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Random::setSource(c.source);
        EXPECT_EQ(drawnPlaces(), c.places);
    }

    // Without this the last constant source would stay in use, both seeds would give the same list
    // and the set would end with one entry.
    eng::Random::setSource({});
    std::set<std::vector<int>> sets;
    for (unsigned seed : {7u, 8u}) {
        SCOPED_TRACE(seed);
        eng::Random::srand(seed);
        const std::vector<int> places = drawnPlaces();
        ASSERT_EQ(places.size(), 6u);
        EXPECT_EQ(std::set<int>(places.begin(), places.end()).size(), 6u);
        for (int p : places) EXPECT_GE(p, 0);
        sets.insert(places);
    }
    EXPECT_EQ(sets.size(), 2u);
}

TEST_F(AcneSpotsTest, EachLayerDrawsASpotByModeWithItsOwnFrontOpacity) {
    Cleaning* first = start<Cleaning>();
    Cleaning1* second = new Cleaning1();
    ASSERT_TRUE(second->init());
    second->autorelease();
    scene->addChild(second);
    const std::function<eng::Sprite*(eng::Node*, int)> draw[] = {
        [&](eng::Node* spot, int mode) { return first->addOneAcne2Model(spot, mode); },
        [&](eng::Node* spot, int mode) { return second->addOneAcne2Model(spot, mode); },
    };
    const eng::Vec2 place = AcneSpots::places()[13];  // (214, 557)
    // Mode 1's factor 1.9528662 is the reciprocal of mode 2's scale 0.51206785, so (214, 557) goes
    // to about (417.9, 1087.7) at full size.
    struct Case {
        int layer;
        int mode;
        float scale;
        eng::Vec2 at;
        int frontOpacity;
    } cases[] = {
        {0, 2, 0.51206785f, place, 51},
        {0, 1, 1.f, place * 1.9528662f, 51},
        {0, 0, 1.f, place, 51},
        {1, 2, 0.51206785f, place, 51},
        {1, 1, 1.f, place * 1.9528662f, 255},
        {1, 7, 1.f, place, 255},
    };
    eng::Node* spot = eng::Node::create();
    spot->setPosition(place);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " mode " << c.mode);
        // A new model for each case keeps the child count at two; on a shared one the sprites
        // would add up.
        eng::Sprite* model = eng::Sprite::create();
        (c.layer == 0 ? first->model : second->model) = model;
        scene->addChild(model);
        eng::Sprite* front = draw[c.layer](spot, c.mode);
        ASSERT_NE(front, nullptr);
        ASSERT_EQ(model->getChildrenCount(), 2u);
        // The method returns the front sprite, so the back one is whichever child is left, in
        // either order.
        eng::Node* back = model->getChildren()[0] == front ? model->getChildren()[1] : model->getChildren()[0];
        EXPECT_EQ(front->getParent(), model);
        for (const auto& [node, z] : {std::pair<eng::Node*, int>{back, 1}, {front, 2}}) {
            EXPECT_FLOAT_EQ(node->getScale(), c.scale);
            EXPECT_FLOAT_EQ(node->getPositionX(), c.at.x);
            EXPECT_FLOAT_EQ(node->getPositionY(), c.at.y);
            EXPECT_EQ(node->getZOrder(), z);
        }
        EXPECT_EQ(front->getOpacity(), c.frontOpacity);
        EXPECT_EQ(back->getOpacity(), 255);
    }
}

}  // namespace
