#include <string>

#include "FaceSpaFixture.h"
#include "games/cleaning/Cleaning3.h"

namespace {

// The layer with its completed flag in view.
class OpenCleaning3 : public Cleaning3 {
public:
    using MiniGameBase::isSuccessOver;
};

class Cleaning3Test : public FaceSpaTest {
protected:
    // To the success, under its cover.
    OpenCleaning3* atTheSuccess() {
        OpenCleaning3* step = start<OpenCleaning3>();
        runFor(1.6);
        step->startNextStep(true);
        runFor(1.6);
        step->startNextStep(true);
        return step;
    }
};

TEST_F(Cleaning3Test, TheHandTakesTenAndTheFaceTwentyPercentOfLotionMissing) {
    writePicture("ct_lotion.png", 100, 100);
    writePicture("c_mask_lotion.png", 100, 100);
    struct Case {
        int subStep;
        int allowed;  // of the 10000 pixels
        const char* prompt;
        bool praise;
    } cases[] = {{1, 1000, nullptr, true}, {2, 2000, "Game6:game6_024", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subStep);
        eng::UserDefault::getInstance().setIntegerForKey("heartData_hasNums_qmtr", 0);
        Cleaning3* step = start<Cleaning3>();
        if (c.subStep == 2) {
            runFor(0.6);
            step->startNextStep(true);
        }
        clearAudio();
        runFor(0.55);
        EXPECT_EQ(heard("Game6:game6_024"), c.prompt ? 1 : 0);
        expectShapePollPassesAt(step, c.allowed);
        runFor(1.05);
        EXPECT_EQ(storedHearts(), 1);
        EXPECT_EQ(heard("Choose:choose_002"), c.praise ? 1 : 0);
        runFor(1.0);
        EXPECT_EQ(step->stepIndex, c.subStep + 1);
    }
}

TEST_F(Cleaning3Test, TheSuccessRaisesTheFinishedFaceAndGoesHomeCompleted) {
    OpenCleaning3* step = atTheSuccess();
    ASSERT_EQ(step->stepIndex, 3);
    EXPECT_TRUE(step->isSuccessOver);
    EXPECT_EQ(step->tool, nullptr);
    EXPECT_EQ(step->paintTexture, nullptr);
    // The towel and a whole lotion, over it as the child saw them.
    ASSERT_NE(step->towel, nullptr);
    EXPECT_EQ(step->towel->getParent(), step->model);
    eng::Sprite* lotion = nullptr;
    for (eng::Node* c : step->model->getChildren())
        if (c->getZOrder() == 8) lotion = dynamic_cast<eng::Sprite*>(c);
    ASSERT_NE(lotion, nullptr);
    EXPECT_EQ(lotion->getContentSize(), eng::Size(300, 460));
    EXPECT_GT(step->towel->getZOrder(), lotion->getZOrder());
    EXPECT_LT(step->model->getPositionY(), 0.f);
    clearAudio();
    runFor(0.55);
    EXPECT_EQ(heard("Game6:game6_025"), 1);
    // No touch is taken on the face.
    touchDown(step->model->getPosition());
    touchMove(step->model->getPosition() + eng::Vec2(-50, 0));
    touchUp(step->model->getPosition() + eng::Vec2(-50, 0));
    runFor(0.5);
    EXPECT_FLOAT_EQ(step->model->getPositionX(), 384.f);
    EXPECT_EQ(heard("Common:common_013"), 1);
    eng::RefGuard keep(scene);
    runFor(5.1 - 1.05);
    EXPECT_FALSE(step->isLeaving);
    runFor(0.15);
    EXPECT_TRUE(step->isLeaving);
    runFor(0.6);
    EXPECT_TRUE(leftForTheHub());
}

TEST_F(Cleaning3Test, HomePressedDuringTheShowGoesBackOnce) {
    OpenCleaning3* step = atTheSuccess();
    eng::RefGuard keep(step);
    eng::RefGuard keepScene(scene);
    runFor(5.0);
    step->gobackMain();
    frames(1);
    // The hub comes in as the fade starts; the show's own way home comes
    // 0.2 s later, while it fades in, and must not start another.
    eng::Scene* hub = eng::Director::getInstance().getRunningScene();
    EXPECT_NE(hub, scene);
    runFor(2.0);
    EXPECT_EQ(eng::Director::getInstance().getRunningScene(), hub);
}

}  // namespace
