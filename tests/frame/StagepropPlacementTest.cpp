/*
 * Holds the expected places of worn items as a table and checks the model against it row by row.
 * For each row a fresh DressupModel gets one StagepropSprite, changeStageprop is called with the
 * row's kind and index, and then the sprite and the model's other children are compared with the
 * row. What a row leaves out has to stay as it was. A second test asks StagepropPlacement directly
 * about kinds that have no entry.
 */
#include "StagepropFixture.h"

#include <optional>

#include "engine/particles/ParticleSystem.h"
#include "frame/DressupModel.h"
#include "frame/StagepropPlacement.h"
#include "frame/StagepropSprite.h"

namespace {

// The second layer's position in the model and its depth. In spite of the name it need not lie
// over the item: hat 3 is at depth 7 with this layer at -1, while decoration 6 is at 2 with this
// layer at 12.
struct Top {
    float x, y;
    int z;
};

// Where a worn item goes: its depth (none: it keeps its own), its position
// (none: it stays where it was) and its second layer.
struct Row {
    int kind;
    int index;
    std::optional<int> z;
    std::optional<eng::Vec2> position;
    // Filled in for some rows of kinds 1, 4 and 6, the ones the test has a getter for. In a row of
    // another kind it would fail at the null check until a getter is added there.
    std::optional<Top> top;
};

// Marks an item that is not moved. Depth is decided separately: hats 0 and 27 get depth 7 like the
// other hats but stay where they were.
constexpr std::nullopt_t kStays = std::nullopt;

eng::Vec2 P(float x, float y) { return eng::Vec2(x, y); }

// Built on the first call and then shared, as the test walks it twice. Where the place depends on
// the index, rows can also cover the edges: necklaces 1 to 15 have a position, 0 and 16 just the
// depth 5.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {0, 0, 1, P(181, 619), {}},
        {0, 7, 1, P(181, 619), {}},
        // hats
        {1, 0, 7, kStays, {}},
        {1, 1, 7, P(154, 725), {}},
        {1, 2, 7, P(154, 725), {}},
        {1, 3, 7, P(154, 725), Top{154, 725, -1}},
        {1, 4, 7, P(154, 725), {}},
        {1, 5, 7, P(154, 725), {}},
        {1, 6, 7, P(157, 725), {}},
        {1, 7, 7, P(154, 725), {}},
        {1, 8, 7, P(154, 725), {}},
        {1, 9, 7, P(154, 725), Top{154, 725, -1}},
        {1, 10, 7, P(154, 725), {}},
        {1, 11, 7, P(154, 725), {}},
        {1, 12, 7, P(154, 725), {}},
        {1, 13, 7, P(154, 725), {}},
        {1, 14, 7, P(154, 725), {}},
        {1, 15, 7, P(154, 725), {}},
        {1, 16, 7, P(154, 725), {}},
        {1, 17, 7, P(162, 725), {}},
        {1, 18, 7, P(154, 725), {}},
        {1, 19, 7, P(156, 717), {}},
        {1, 20, 7, P(154, 725), {}},
        {1, 21, 7, P(154, 725), {}},
        {1, 22, 7, P(156, 725), {}},
        {1, 23, 7, P(151, 728), {}},
        {1, 24, 7, P(154, 725), {}},
        {1, 25, 7, P(156, 725), {}},
        {1, 26, 7, P(182, 462), {}},
        {1, 27, 7, kStays, {}},
        {2, 0, 8, P(175, 602), {}},
        {2, 9, 8, P(175, 602), {}},
        // necklaces
        {3, 0, 5, kStays, {}},
        {3, 1, 5, P(174, 540), {}},
        {3, 2, 5, P(172, 540), {}},
        {3, 3, 5, P(173, 540), {}},
        {3, 4, 5, P(174, 540), {}},
        {3, 5, 5, P(173, 540), {}},
        {3, 6, 5, P(174, 540), {}},
        {3, 7, 5, P(174, 540), {}},
        {3, 8, 5, P(172, 540), {}},
        {3, 9, 5, P(174, 540), {}},
        {3, 10, 5, P(175, 540), {}},
        {3, 11, 5, P(172, 540), {}},
        {3, 12, 5, P(174, 540), {}},
        {3, 13, 5, P(174, 540), {}},
        {3, 14, 5, P(172, 540), {}},
        {3, 15, 5, P(173, 540), {}},
        {3, 16, 5, kStays, {}},
        // clothes
        {4, 0, 4, P(172, 289), {}},
        {4, 1, 4, P(114, 288), {}},
        {4, 2, 4, P(167, 302), {}},
        {4, 3, 6, P(151, 314), Top{168, 40, 2}},
        {4, 4, 4, P(168, 271), {}},
        {4, 5, 4, P(155, 290.5f), Top{114, 179.5f, -1}},
        {4, 6, 4, P(188.5f, 249), {}},
        {4, 7, 6, P(173.5f, 279), {}},
        {4, 8, 4, P(181, 259), {}},
        {4, 9, 4, P(172, 284), {}},
        {4, 10, 4, P(187.5f, 294), {}},
        {4, 11, 4, P(170, 368), Top{164.5f, 153.5f, 2}},
        {4, 12, 4, P(183, 270.5f), {}},
        {4, 13, 6, P(149, 406.5f), Top{164, 149, 2}},
        {4, 14, 4, P(173.5f, 377), {}},
        {4, 15, 4, kStays, {}},
        // shoes
        {5, 0, 3, P(170, 18), {}},
        {5, 1, 3, P(170, 34), {}},
        {5, 2, 3, P(173, 18), {}},
        {5, 3, 3, P(173, 18), {}},
        {5, 4, 3, P(173, 18), {}},
        {5, 5, 3, P(168, 36), {}},
        {5, 6, 3, P(168, 38), {}},
        {5, 7, 3, P(168, 38), {}},
        {5, 8, 3, P(171, 30), {}},
        {5, 9, 3, P(166, 35), {}},
        {5, 10, 3, P(165, 35), {}},
        {5, 11, 3, P(172, 29), {}},
        {5, 12, 3, P(169, 36), {}},
        {5, 13, 3, P(169, 36), {}},
        {5, 14, 3, P(167, 82), {}},
        {5, 15, 3, kStays, {}},
        // decorations
        {6, 0, 2, P(174, 503), {}},
        {6, 3, 2, P(173.5f, 502.5f), {}},
        {6, 6, 2, P(173.5f, 503), Top{173.5f, 503, 12}},
        {6, 7, 9, P(174, 503), {}},
        {6, 8, 2, P(173.5f, 502.5f), {}},
        {6, 9, 2, P(173.5f, 502.5f), {}},
        {6, 10, 2, P(173.5f, 502.5f), {}},
        {6, 11, 2, P(174, 503), {}},
        {7, 0, 6, P(304, 540.5f), {}},
        {7, 4, 6, P(304, 540.5f), {}},
        // face flowers
        {8, 0, 8, P(304, 745), {}},
        {8, 1, 8, P(304, 745), {}},
        {8, 2, 8, P(420, 620), {}},
        {8, 3, 8, P(400, 680), {}},
        {8, 4, 8, P(304, 635), {}},
        {8, 5, 8, P(304, 652), {}},
        {8, 6, 8, P(304, 650), {}},
        {8, 7, 8, P(304, 654), {}},
        {8, 8, 8, P(400, 604), {}},
        {8, 9, 8, P(390, 590), {}},
        {8, 10, 8, P(304, 625), {}},
        {8, 11, 8, P(380, 580), {}},
        {8, 12, 8, P(302, 700), {}},
        {8, 13, 8, kStays, {}},
        // placed by the steps themselves
        {9, 3, {}, kStays, {}},
        {10, 3, {}, kStays, {}},
        {11, 3, {}, kStays, {}},
        {20, 3, {}, kStays, {}},
        // hand rings
        {12, 0, 8, P(238, 598), {}},
        {13, 2, 18, P(98, 728), {}},
        {14, 0, 8, P(408, 548), {}},
        {15, 4, 8, P(327, 578), {}},
        {16, 0, 13, P(150, 358), {}},
        // make-up
        {17, 0, 22, kStays, {}},
        {17, 1, 22, P(287, 857), {}},
        {17, 2, 22, P(385, 881), {}},
        {17, 3, 22, P(302, 921), {}},
        {17, 11, 22, P(302, 921), {}},
        {17, 12, 22, kStays, {}},
        {18, 1, 24, P(306, 562), {}},
        {19, 0, 26, kStays, {}},
        {19, 1, 26, P(303, 401), {}},
        {19, 13, 26, P(303, 401), {}},
        {19, 14, 26, P(300, 401), {}},
        {19, 15, 26, P(303, 401), {}},
        {19, 16, 26, kStays, {}},
        {24, 0, 7, P(303, 726), {}},
        {25, 0, 5, P(304, 659.5f), {}},
        {26, 0, 10, P(303, 645), {}},
        // hair dye
        {21, 5, 100, P(263, 773), {}},
        {22, 0, 101, P(266, 506), {}},
        {22, 1, 101, P(265, 506), {}},
        {22, 8, 101, P(264.5f, 506), {}},
        {22, 9, 101, P(264.5f, 506), {}},
        {22, 10, 101, P(265, 506), {}},
        {23, 0, 102, P(266, 364.5f), {}},
        {23, 1, 102, P(266, 362), {}},
        {23, 2, 102, P(266, 364.5f), {}},
        {23, 5, 102, P(266, 362), {}},
        {23, 8, 102, P(266, 362), {}},
        {23, 9, 102, P(267, 363), {}},
        {23, 10, 102, P(267, 363), {}},
        {23, 11, 102, P(267, 363), {}},
        {23, 12, 102, P(266, 364.5f), {}},
        {27, 0, 8, P(258, 642), {}},
        {28, 0, 6, P(260.5f, 586.5f), {}},
        {29, 0, 13, P(260, 576), {}},
        {30, 0, 4, P(262, 546), {}},
        {31, 0, 6, P(262, 482), {}},
    };
    return table;
}

class StagepropPlacementTest : public StagepropFixture {};

TEST_F(StagepropPlacementTest, EveryRowPutsTheItemAtItsDepthPlaceAndTopLayer) {
    writePicture("spo_model6.png", 520, 820);
    // Writes the top pictures before the first model is made, named by kind and index, such as
    // spo_4_13_top.png, and just for rows that expect a second layer.
    for (const Row& r : rows())
        if (r.top) writePicture("spo_" + std::to_string(r.kind) + "_" + std::to_string(r.index) + "_top.png", 30, 20);

    // No row holds this position or the depth of -50 below, so a value left alone cannot be
    // mistaken for one from the table.
    const eng::Vec2 before(-7, -9);
    constexpr int kZBefore = -50;
    for (const Row& r : rows()) {
        SCOPED_TRACE(testing::Message() << "kind " << r.kind << " index " << r.index);
        DressupModel* m = DressupModel::createWithStageType(kStageHand);  // wears nothing of its own
        step->addChild(m);
        // The item starts at index 0 whatever the row says. Rows with index 0 thus ask for what is
        // already worn, and it still has to be accepted and put in its place.
        auto* item = StagepropSprite::createStagepropSprite(static_cast<StagepropType>(r.kind), 0);
        item->setPosition(before);
        m->addChild(item, kZBefore);

        // The worn item is found by its kind and changed in place, as the same sprite is looked at
        // afterwards. A refusal ends the whole test, later rows included.
        ASSERT_TRUE(m->changeStageprop(static_cast<StagepropType>(r.kind), r.index));
        EXPECT_EQ(item->index, r.index);
        // An empty field falls back to the starting value: kind 9 must keep -50 and (-7, -9),
        // while hat 0 takes depth 7 and keeps (-7, -9).
        EXPECT_EQ(item->getZOrder(), r.z.value_or(kZBefore));
        EXPECT_EQ(item->getPosition(), r.position.value_or(before));

        // Kinds without a getter give null, which agrees with their rows by itself; for them the
        // count of children below is what would show an unexpected layer.
        eng::Sprite* top = r.kind == 1 ? m->getHatTopLayer()
                           : r.kind == 4 ? m->getClotheTopLayer()
                           : r.kind == 6 ? m->getDecorationTopLayer()
                                         : nullptr;
        std::size_t others = 0;
        // Counts what hangs on the model besides the item. Particle systems are passed over
        // because they are not layers, so what remains must be the one top layer or nothing.
        for (eng::Node* c : m->getChildren())
            if (c != item && !dynamic_cast<eng::ParticleSystem*>(c)) ++others;
        if (r.top) {
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(top->getParent(), m);
            EXPECT_EQ(top->getPosition(), eng::Vec2(r.top->x, r.top->y));
            EXPECT_EQ(top->getZOrder(), r.top->z);
            EXPECT_EQ(others, 1u);
        } else {
            EXPECT_EQ(top, nullptr);
            EXPECT_EQ(others, 0u);
        }
        m->removeFromParent();
    }
}

// The table's own view of what it holds, for the kinds the model leaves alone.
TEST_F(StagepropPlacementTest, KindsOutsideTheTableHaveNoEntry) {
    // The first four are the kinds whose rows above have neither depth nor position; -1 and 32 lie
    // on either side of the range 0 to 31.
    for (int kind : {9, 10, 11, 20, -1, 32}) {
        const StagepropPlacement p = StagepropPlacement::of(kind, 1);
        EXPECT_FALSE(p.hasZ || p.hasPosition || p.hasTop) << kind;
    }
}

}  // namespace
