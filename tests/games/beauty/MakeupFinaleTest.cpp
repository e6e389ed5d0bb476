#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Value.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/StagepropSprite.h"
#include "games/StepFixture.h"
#include "games/beauty/Dressup.h"
#include "games/beauty/Makeup4.h"

namespace {

// Whether leaving reports the game completed.
struct Makeup4Probe : Makeup4 {
    using MiniGameBase::isSuccessOver;
};
struct DressupProbe : Dressup {
    using MiniGameBase::isSuccessOver;
};

class MakeupFinaleTest : public StepTest {
protected:
    // A model carrying everything the earlier steps leave on her: the four
    // painted layers tagged with their kinds, the two glosses untagged, two
    // earrings marked true, the flower and the necklace.
    DressupModel* carried() {
        DressupModel* m = DressupModel::createWithStageType(kStageMakeup);
        m->setPosition(384, 500);
        for (const auto& [z, tag] : std::vector<std::pair<int, int>>{{3, kStagepropLipstick},
                                                                     {1, kStagepropMakeupEyeShadow},
                                                                     {6, kStagepropMakeupEyebrow},
                                                                     {9, kStagepropMakeupEyelash},
                                                                     {5, -1},
                                                                     {2, -1}}) {
            eng::RenderTexture* layer = eng::RenderTexture::create(20, 10);
            layer->setTag(tag);
            m->addChild(layer, z);
            painted.push_back(layer);
        }
        for (bool mirrored : {false, true}) {
            eng::Sprite* earring = eng::Sprite::create();
            earring->setFlipX(mirrored);
            earring->setUserObject(eng::Bool::create(true));
            m->addChild(earring, 24);
        }
        m->addChild(StagepropSprite::createStagepropSprite(kStagepropFaceFlower, 1), 8);
        m->addChild(StagepropSprite::createStagepropSprite(kStagepropMakeupNecklace, 2), 26);
        // Something of the steps' own that stays: marked false.
        eng::Sprite* kept = eng::Sprite::create();
        kept->setUserObject(eng::Bool::create(false));
        m->addChild(kept, 4);
        return m;
    }
    static std::set<std::pair<int, int>> worn(const DressupModel* m) {
        std::set<std::pair<int, int>> out;
        int items = 0;
        for (eng::Node* c : m->getChildren())
            if (auto* item = dynamic_cast<StagepropSprite*>(c)) {
                out.insert({item->kind, item->index});
                ++items;
            }
        EXPECT_EQ(items, static_cast<int>(out.size())) << "one item of each kind";
        return out;
    }
    std::vector<eng::RenderTexture*> painted;
};

// The model takes exactly the start items of the make-up, her painted
// layers, eyes and marks of the steps' own stay, and the eyebrow skin and
// the hair are added; the finale counts as completed from the start.
TEST_F(MakeupFinaleTest, TheModelIsDressedAnewWithHerPaintingKept) {
    Makeup4Probe* finale = start<Makeup4Probe>();
    ASSERT_NE(finale, nullptr);
    DressupModel* model = carried();
    eng::Node* old = eng::Node::create();
    scene->addChild(old);
    old->addChild(model);
    finale->setModelAndShow(model);

    EXPECT_EQ(model->getParent(), finale);
    EXPECT_EQ(model->getZOrder(), Makeup4::kModelZ);
    EXPECT_EQ(worn(model), (std::set<std::pair<int, int>>{
                               {17, 0}, {24, 0}, {25, 0}, {26, 0}, {8, 1}, {7, 0}, {18, 1}, {19, 2}}));
    int marked = 0, layers = 0, kept = 0, skin = 0, hair = 0;
    for (eng::Node* c : model->getChildren()) {
        if (const auto* b = dynamic_cast<const eng::Bool*>(c->getUserObject())) (b->value() ? marked : kept)++;
        if (dynamic_cast<eng::RenderTexture*>(c)) ++layers;
        if (c->getPosition() == Makeup4::kEyebrowSkinAt && c->getZOrder() == Makeup4::kEyebrowSkinZ) ++skin;
        if (c->getPosition() == Makeup4::kHairAt && c->getZOrder() == Makeup4::kHairZ) ++hair;
    }
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(layers, 6);
    EXPECT_EQ(skin, 1);
    EXPECT_EQ(hair, 1);

    clearAudio();
    runFor(0.6);
    EXPECT_EQ(heard("Game5:game5_016"), 1);
    EXPECT_TRUE(finale->isSuccessOver);
}

// A painted kind shows its layer for index 0 and hides it for any other;
// nothing else changes.
TEST_F(MakeupFinaleTest, AnItemOfAPaintedKindHidesThePlayersPainting) {
    Makeup4* finale = start<Makeup4>();
    DressupModel* model = carried();
    // A child with a painted kind's tag that is no painted layer.
    eng::Sprite* impostor = eng::Sprite::create();
    impostor->setTag(kStagepropMakeupEyelash);
    model->addChild(impostor, 0);
    painted[3]->removeFromParentAndCleanup(true);  // the eyelash layer is missing
    finale->setModelAndShow(model);
    eng::RenderTexture* lipstick = painted[0];
    eng::RenderTexture* eyeShadow = painted[1];
    eng::RenderTexture* eyebrow = painted[2];
    struct Case {
        StagepropType kind;
        int index;
        std::vector<bool> shown;  // lipstick, eye shadow, eyebrow, impostor, the glosses
    } cases[] = {
        {kStagepropLipstick, 2, {false, true, true, true, true, true}},
        {kStagepropMakeupEyeShadow, 3, {false, false, true, true, true, true}},
        {kStagepropMakeupEyebrow, 1, {false, false, false, true, true, true}},
        {kStagepropMakeupEyelash, 4, {false, false, false, true, true, true}},
        {kStagepropMakeupHat, 3, {false, false, false, true, true, true}},
        {kStagepropFaceFlower, 0, {false, false, false, true, true, true}},
        {kStagepropLipstick, 0, {true, false, false, true, true, true}},
        {kStagepropMakeupEyeShadow, 0, {true, true, false, true, true, true}},
        {kStagepropMakeupEyebrow, 0, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.index);
        finale->changedHander(c.kind, c.index);
        EXPECT_EQ((std::vector<bool>{lipstick->isVisible(), eyeShadow->isVisible(), eyebrow->isVisible(),
                                     impostor->isVisible(), painted[4]->isVisible(), painted[5]->isVisible()}),
                  c.shown);
    }
}

// Before a model arrives the painted-layer rule has nothing to act on.
TEST_F(MakeupFinaleTest, WithoutAModelNothingChanges) {
    Makeup4* finale = start<Makeup4>();
    finale->changedHander(kStagepropLipstick, 2);
    finale->setModelAndShow(nullptr);
    EXPECT_EQ(finale->getModel(), nullptr);
    EXPECT_TRUE(logged("no model to take over"));
}

// The dress-up's eyes play on the model; their file goes with the layer,
// and leaving never counts the game as completed.
TEST_F(MakeupFinaleTest, TheDressupModelBlinksAndTheGameStaysOpen) {
    DressupProbe* step = start<DressupProbe>();
    ASSERT_NE(step->getEyes(), nullptr);
    EXPECT_EQ(step->getEyes()->getParent(), step->getModel());
    EXPECT_EQ(step->getEyes()->getPosition(), eng::Vec2(170, 634));
    EXPECT_EQ(step->getEyes()->getAnimation()->getCurrentMovementIndex(), 1);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount("clotheye1.ExportJson"), 1);
    runFor(1.0);
    EXPECT_FALSE(step->isSuccessOver);
    step->gobackMain();
    runFor(1.0);
    EXPECT_TRUE(leftForTheHub());
    frames(2);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount("clotheye1.ExportJson"), 0);
}

}  // namespace
