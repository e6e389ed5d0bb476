/*
 * Plays the walker's four clips and checks that the playing clip turns ticks of the running scene
 * into frames, poses and bone placement. A test plays a clip, advances the scene with ticks() and
 * then reads the animation's state or a bone's local, world or pose values. Unless the clip's data
 * or the call says otherwise, one tick is one frame. Because ticks add up within a test, each
 * expected number depends on all the ticks since the clip began, and inserting a tick shifts every
 * check after it.
 */
#include "ArmatureFixture.h"
#include "engine/actions/Actions.h"

using namespace eng;

// An empty subclass gives these tests their own suite name while they share the walker file,
// pictures and scene set-up.
class ArmaturePlaybackTest : public ArmatureTest {};

TEST_F(ArmaturePlaybackTest, PlaysByNameAndByIndex) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    ArmatureAnimation* anim = a->getAnimation();
    EXPECT_EQ(a->getArmatureName(), "walker");
    EXPECT_EQ(a->getBoneCount(), 2u);
    EXPECT_EQ(anim->getMovementCount(), 4);
    EXPECT_EQ(anim->getMovementNames(), (std::vector<std::string>{"wave", "spin", "slow", "reach"}));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->getCurrentMovementName(), "");

    // Indices follow the order of mov_data in the file, so 1 is "spin".
    anim->playByIndex(1);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->getCurrentMovementName(), "spin");
    EXPECT_EQ(anim->getCurrentMovementIndex(), 1);

    anim->play("wave");
    EXPECT_EQ(anim->getCurrentMovementName(), "wave");
    EXPECT_EQ(anim->getCurrentMovementIndex(), 0);
    EXPECT_TRUE(anim->isPlaying());

    // Unknown movements leave the current one running.
    log_.lines.clear();
    // A bad name, an index one past the last (four clips, so 3 is the highest) and a negative
    // index each write one log line, which makes the three counted below.
    anim->play("dance");
    anim->playByIndex(4);
    anim->playByIndex(-1);
    EXPECT_EQ(log_.lines.size(), 3u);
    EXPECT_EQ(anim->getCurrentMovementName(), "wave");
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(ArmaturePlaybackTest, AClipThatDoesNotLoopEndsOnItsLastFrame) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    ArmatureAnimation* anim = a->getAnimation();
    anim->play("wave");  // 30 frames, once
    // One tick short of the end, so a clip that finishes a frame early is caught here.
    ticks(29);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FALSE(anim->isComplete());
    ticks(1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->isComplete());
    EXPECT_EQ(anim->getCurrentMovementName(), "wave");
    // The last pose stays.
    ticks(40);
    const ArmatureBone* arm = a->getBone("arm");
    // Set-up x 10 plus the last key's 90 gives 100; y is 0 - 20. The 40 extra ticks must change
    // neither.
    EXPECT_NEAR(arm->local().x, 100.f, 1e-3f);
    EXPECT_NEAR(arm->local().y, -20.f, 1e-3f);

    // Playing it again starts over.
    anim->play("wave");
    EXPECT_TRUE(anim->isPlaying());
    // No tick has passed since play(), so play() itself must put the bone on the first frame: 10 +
    // 0, not the 100 left by the earlier run.
    EXPECT_NEAR(a->getBone("arm")->local().x, 10.f, 1e-3f);
}

TEST_F(ArmaturePlaybackTest, ALoopingClipGoesRound) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    ArmatureAnimation* anim = a->getAnimation();
    anim->play("spin");  // 20 frames, looping
    // Ten whole rounds of 20 frames and 5 more. Frame 5 lies halfway between the keys at 0 and 10,
    // hence half of the quarter turn; an error in wrapping would build up over the ten rounds.
    ticks(20 * 10 + 5);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FALSE(anim->isComplete());
    EXPECT_NEAR(anim->getCurrentFrame(), 5.0, 1e-3);
    EXPECT_NEAR(a->getBone("body")->local().skewX, kQuarterTurn / 2, 1e-4f);
}

// Position, scale and skew are interpolated, while the shown picture and z switch only on reaching
// a key. At frame 20, halfway from key 10 to key 30, x is 10 + (30 + 90) / 2 = 70 and scale x is
// (2 + 1) / 2 = 1.5. At frame 29, 19/20 of the way, x is 10 + 30 + 57 = 97. The last key names no
// z, so z drops from 7 back to the set-up value 2.
TEST_F(ArmaturePlaybackTest, BonesAreTweenedLinearlyBetweenKeyFrames) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("wave");
    // The arm's set-up pose is x 10; frames: 0 (x +0), 10 (x +30, scale x 2,
    // skews 0.5 / -0.5, picture 1, z +5), 30 (x +90, y -20, picture 1).
    const struct {
        int frame;
        float x, y, scaleX, skewX, skewY;
        int display, z;
    } samples[] = {
        {0, 10, 0, 1, 0, 0, 0, 2},           {5, 25, 0, 1.5f, 0.25f, -0.25f, 0, 2},
        {10, 40, 0, 2, 0.5f, -0.5f, 1, 7},   {20, 70, -10, 1.5f, 0.25f, -0.25f, 1, 7},
        {29, 97, -19, 1.05f, 0.025f, -0.025f, 1, 7}, {30, 100, -20, 1, 0, 0, 1, 2},
    };
    int done = 0;
    for (const auto& s : samples) {
        SCOPED_TRACE(s.frame);
        // Only the difference to the previous sample is ticked, so the table must stay sorted by
        // frame.
        ticks(s.frame - done);
        done = s.frame;
        const ArmatureBone* arm = a->getBone("arm");
        const BoneTransform t = arm->local();
        EXPECT_NEAR(t.x, s.x, 1e-3f);
        EXPECT_NEAR(t.y, s.y, 1e-3f);
        EXPECT_NEAR(t.scaleX, s.scaleX, 1e-4f);
        EXPECT_NEAR(t.scaleY, 1.f, 1e-4f);
        EXPECT_NEAR(t.skewX, s.skewX, 1e-4f);
        EXPECT_NEAR(t.skewY, s.skewY, 1e-4f);
        EXPECT_EQ(arm->pose.displayIndex, s.display);
        EXPECT_EQ(arm->z, s.z);
        // The body does not move, so the arm sits at the body's place plus its own.
        EXPECT_NEAR(arm->world.tx, 100.f + s.x, 1e-3f);
        EXPECT_NEAR(arm->world.ty, 50.f + s.y, 1e-3f);
    }
}

// World transforms are built from the parent's: the body's rotation carries the arm's offset (10,
// 0) round to (0, -10), with y pointing up.
TEST_F(ArmaturePlaybackTest, ChildBonesFollowTheirParents) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("spin");
    ticks(10);  // the body has turned a quarter clockwise
    const ArmatureBone* arm = a->getBone("arm");
    // 10 to the right of the body is now 10 below it.
    EXPECT_NEAR(arm->world.tx, 100.f, 1e-3f);
    EXPECT_NEAR(arm->world.ty, 40.f, 1e-3f);
    // The turn also applies to points in the arm's own space: 5 along its x axis ends 5 further
    // down, 40 - 5 = 35.
    const Vec2 tip = arm->world.apply(Vec2(5, 0));
    EXPECT_NEAR(tip.x, 100.f, 1e-3f);
    EXPECT_NEAR(tip.y, 35.f, 1e-3f);
}

TEST_F(ArmaturePlaybackTest, TheDataGivesTheDurationAndCallsMayOverrideIt) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    ArmatureAnimation* anim = a->getAnimation();

    anim->play("slow");  // 30 frames over 60
    // Stretched over twice its frames, the clip advances half a frame per tick. Frame 15 of 30 is
    // half of the +60 move, so x is 10 + 30 = 40.
    ticks(30);
    EXPECT_NEAR(anim->getCurrentFrame(), 15.0, 1e-3);
    EXPECT_NEAR(a->getBone("arm")->local().x, 40.f, 1e-3f);
    // 59 of 60 ticks: the end is measured by the stretched duration, not by the clip's 30 frames.
    ticks(29);
    EXPECT_TRUE(anim->isPlaying());
    ticks(1);
    EXPECT_FALSE(anim->isPlaying());

    // The same clip in 15 ticks, looping.
    anim->play("wave", ArmatureAnimation::kFromData, 15, 1);
    // 30 frames in 15 ticks make 2 frames per tick. Four rounds use 60 ticks, and the 5 left over
    // reach frame 10. The last argument, 1, overrides the file's "lp" of false.
    ticks(15 * 4 + 5);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(anim->getCurrentFrame(), 10.0, 1e-3);

    // A looping clip told to play once.
    anim->playByIndex(1, ArmatureAnimation::kFromData, ArmatureAnimation::kFromData, 0);
    ticks(20);
    EXPECT_FALSE(anim->isPlaying());
}

// The blend runs before the clip's own frames and adds to its length: 10 ticks of blending and 10
// of "reach" make 20. The deltas are read instead of local(), so the arm's set-up x of 10 is not
// included.
TEST_F(ArmaturePlaybackTest, BlendsInFromThePoseBefore) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    ArmatureAnimation* anim = a->getAnimation();
    anim->play("wave");
    ticks(30);  // the arm stands at +90, -20
    anim->play("reach");  // +100, 0 after blending 10 frames
    ticks(5);
    EXPECT_TRUE(anim->isPlaying());
    // Half of the blend: x is midway between 90 and 100, y midway between -20 and 0.
    EXPECT_NEAR(a->getBone("arm")->pose.delta.x, 95.f, 1e-3f);
    EXPECT_NEAR(a->getBone("arm")->pose.delta.y, -10.f, 1e-3f);
    ticks(5);
    EXPECT_NEAR(a->getBone("arm")->pose.delta.x, 100.f, 1e-3f);
    EXPECT_NEAR(a->getBone("arm")->pose.delta.y, 0.f, 1e-3f);
    // 19 ticks since play(), one before the end of blend and clip together.
    ticks(9);
    EXPECT_TRUE(anim->isPlaying());
    ticks(1);
    EXPECT_FALSE(anim->isPlaying());

    // No blending when the call asks for none.
    anim->play("wave");
    ticks(30);
    anim->play("reach", 0);
    // Checked without a tick: with a blend of 0 the first key is taken at once, although "reach"
    // has a blend of 10 in its data.
    EXPECT_NEAR(a->getBone("arm")->pose.delta.x, 100.f, 1e-3f);
}

TEST_F(ArmaturePlaybackTest, StopPauseAndResume) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    ArmatureAnimation* anim = a->getAnimation();
    anim->play("wave");
    ticks(10);
    anim->pause();
    EXPECT_FALSE(anim->isPlaying());
    // These ticks must not count. The clip stays on frame 10 (x 10 + 30), and the 10 ticks after
    // resume() lead to frame 20 (x 70), not 30.
    ticks(10);
    EXPECT_NEAR(a->getBone("arm")->local().x, 40.f, 1e-3f);
    anim->resume();
    EXPECT_TRUE(anim->isPlaying());
    ticks(10);
    EXPECT_NEAR(a->getBone("arm")->local().x, 70.f, 1e-3f);
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
    // Stopping is not finishing: the clip is neither playing nor complete, yet its name and last
    // pose remain.
    EXPECT_FALSE(anim->isComplete());
    ticks(10);
    EXPECT_NEAR(a->getBone("arm")->local().x, 70.f, 1e-3f);
    EXPECT_EQ(anim->getCurrentMovementName(), "wave");
}

TEST_F(ArmaturePlaybackTest, OnlyARunningArmatureAdvances) {
    write("walker.ExportJson", walker());
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("walker.ExportJson"));
    Armature* a = Armature::create("walker");
    ASSERT_NE(a, nullptr);
    // Holds a reference while the armature has no parent to own it; it is given back below, when
    // the scene has taken it as a child.
    a->retain();
    a->getAnimation()->play("wave");
    ticks(10);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 0.0, 1e-6);
    scene_->addChild(a);
    ticks(10);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 10.0, 1e-3);
    a->release();
}

TEST_F(ArmaturePlaybackTest, OpacityAndColourReachEveryDisplay) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    a->setOpacity(77);
    a->setColor(Color3B(10, 20, 30));
    std::size_t displays = 0;
    for (const ArmatureBone& b : a->getBones()) {
        for (const Node* d : b.displays) {
            ++displays;
            EXPECT_EQ(d->getOpacity(), 77);
            EXPECT_EQ(d->getColor(), Color3B(10, 20, 30));
        }
    }
    // One for the body and two for the arm. The count also keeps the loop from passing on empty
    // display lists.
    EXPECT_EQ(displays, 3u);  // the hidden second arm picture too

    // Fades reach the bones as well.
    a->runAction(FadeTo::create(0.5f, 255));
    // A fade changes opacity step by step through the action, so this covers a different route
    // from the direct setOpacity() above.
    ticks(31);
    for (const ArmatureBone& b : a->getBones())
        for (const Node* d : b.displays) EXPECT_EQ(d->getOpacity(), 255);
}

TEST_F(ArmaturePlaybackTest, AKeyFrameWithoutTweenHoldsUntilTheNext) {
    Json j = walker();
    // Movement 0 is "wave", its only bone is the arm, and key 1 is the one at frame 10. The flag
    // affects the stretch after that key, not the one leading to it.
    j["animation_data"][0]["mov_data"][0]["mov_bone_data"][0]["frame_data"][1]["tweenFrame"] = false;
    write("held.ExportJson", j);
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("held.ExportJson"));
    Armature* a = Armature::create("walker");
    ASSERT_NE(a, nullptr);
    scene_->addChild(a);
    a->getAnimation()->play("wave");
    ticks(5);
    EXPECT_NEAR(a->getBone("arm")->local().x, 25.f, 1e-3f);  // 0 to 10 still tweens
    ticks(15);
    // Frame 20 would give 70 if tweened; the held key keeps 10 + 30 until frame 30.
    EXPECT_NEAR(a->getBone("arm")->local().x, 40.f, 1e-3f);
    ticks(10);
    EXPECT_NEAR(a->getBone("arm")->local().x, 100.f, 1e-3f);
}

TEST_F(ArmaturePlaybackTest, PlaysOnAfterMovingToANewParentWhateverTheRemovalCleanedUp) {
    // A model carries its armature from a layer that leaves with cleanup to
    // the next one; it must go on playing, and at its own pace only.
    write("walker.ExportJson", walker());
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("walker.ExportJson"));
    for (const bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "removed with cleanup" : "removed without cleanup");
        Node* oldLayer = Node::create();
        Node* model = Node::create();
        Armature* eyes = Armature::create("walker");
        ASSERT_NE(eyes, nullptr);
        model->addChild(eyes);
        oldLayer->addChild(model);
        scene_->addChild(oldLayer);
        eyes->getAnimation()->play("slow");
        ticks(10);
        ASSERT_NEAR(eyes->getAnimation()->getCurrentFrame(), 5.0, 1e-3);

        // The model must outlive its old layer, so it is held until the new layer owns it.
        model->retain();
        scene_->removeChild(oldLayer, cleanup);
        model->removeFromParentAndCleanup(false);
        Node* newLayer = Node::create();
        scene_->addChild(newLayer);
        newLayer->addChild(model);
        model->release();
        ticks(10);
        // "slow" advances half a frame per tick, so 10 more ticks lead from 5 to 10. Staying at 5
        // would mean the updates were lost in the move, and 15 that they were registered twice.
        EXPECT_NEAR(eyes->getAnimation()->getCurrentFrame(), 10.0, 1e-3);
        EXPECT_NEAR(eyes->getBone("arm")->local().x, 10.f + 20.f, 1e-3f);
        scene_->removeChild(newLayer, true);
    }
}
