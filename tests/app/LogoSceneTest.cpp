/*
 * Runs the start of the app frame by frame and checks the logo page: which picture and notice a
 * channel gets, when the launch sound plays and how the page gives way to the title. start() sets
 * the channel answer, creates the surface and runs one frame, and the later frame counts include
 * that frame. Tests that loop over cases call freshGame() first, so that one case does not inherit
 * the scene or settings of the case before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "app/LogoScene.h"
#include "app/StartScene.h"
#include "audio/NQUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/label/SystemFontLabel.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"

namespace {

class Logo : public ShellTest {
protected:
    LogoScene& start(const std::string& channel, int width = 768, int height = 1152) {
        // The answer has to be in place before the surface is created, because the logo scene that
        // depends on it is already running after the first frame. An empty channel leaves the
        // answer unset.
        if (!channel.empty()) host::JavaPeer::setAnswer(126, channel);
        surfaceCreated(width, height);
        frames(1);
        LogoScene* logo = runningLogo();
        EXPECT_NE(logo, nullptr);
        return *logo;
    }

    // Looks at direct children and keeps those whose dynamic type is T or derives from it, in
    // child order.
    template <class T>
    static std::vector<T*> childrenOf(const eng::Node& node) {
        std::vector<T*> out;
        for (eng::Node* child : node.getChildren())
            if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        return out;
    }

    static int launchSounds() {
        int n = 0;
        // Searching backwards from position 0 can match at the start of the line and nowhere else,
        // so this is a test for a prefix. Whatever the log adds after "once" does not matter.
        for (const std::string& line : eng::AudioEngine::getInstance().getCallLog())
            n += line.rfind("playEffect sound/launch.mp3 once", 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(Logo, OnHuaweiTheOtherLogoAndNoNotice) {
    LogoScene& logo = start("HUAWEI");
    auto sprites = childrenOf<eng::Sprite>(logo);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->getTexture(), eng::TextureCache::getInstance().textureForKey("ls_logo_huawei.jpg"));
    EXPECT_EQ(sprites[0]->getContentSize(), eng::Size(50, 20));
    EXPECT_TRUE(childrenOf<eng::SystemFontLabel>(logo).empty());
}

TEST_F(Logo, ElsewhereTheLogoCentredAndTheNoticeAboveTheVisibleBottom) {
    // 1600 x 1152 cuts the design's top and bottom off: the visible area
    // starts above y = 0.
    for (const char* channel : {"", "OPPO", "huawei"}) {
        // The lower-case "huawei" is among the ordinary channels: the comparison with "HUAWEI" is
        // case-sensitive.
        SCOPED_TRACE(std::string("channel \"") + channel + "\"");
        freshGame();
        LogoScene& logo = start(channel, 1600, 1152);
        const eng::Director& d = eng::Director::getInstance();
        const float bottom = d.getVisibleOrigin().y;
        // Without a visible area that starts well above 0, the positions below would also fit a
        // layout that ignores the visible origin.
        ASSERT_GT(bottom, 100.f);

        auto labels = childrenOf<eng::SystemFontLabel>(logo);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getPosition(), eng::Vec2(384.f, bottom + 120.f));
        EXPECT_EQ(labels[0]->getBitmap().lineCount, 4);
        std::vector<eng::Sprite*> logos;
        for (eng::Sprite* s : childrenOf<eng::Sprite>(logo))
            if (!dynamic_cast<eng::SystemFontLabel*>(s)) logos.push_back(s);
        ASSERT_EQ(logos.size(), 1u);
        EXPECT_EQ(logos[0]->getTexture(), eng::TextureCache::getInstance().textureForKey("ls_logo.jpg"));
        EXPECT_EQ(logos[0]->getPosition(), eng::Vec2(384.f, bottom + d.getVisibleSize().height / 2.f));
    }
}

TEST_F(Logo, TheNoticeLeavesOutEmptyDetails) {
    EXPECT_EQ(LogoScene::noticeText("R1", "H", "P", "L9"),
              "Software registration: R1\nRights holder: H\nPublisher: P\nNetwork culture licence: L9");
    EXPECT_EQ(LogoScene::noticeText("", "H", "", "L9"), "Rights holder: H\nNetwork culture licence: L9");
    EXPECT_EQ(LogoScene::noticeText("R1", "", "", ""), "Software registration: R1");
    EXPECT_EQ(LogoScene::noticeText("", "", "", ""), "");
}

TEST_F(Logo, TheLaunchSoundPlaysOnceUnlessMusicOrEffectsAreMuted) {
    struct Case {
        bool musicMuted, effectsMuted;
        int plays;
    } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music muted " << c.musicMuted << ", effects muted " << c.effectsMuted);
        freshGame();
        // The flags are set after the reset and before the start, so that the scene finds them
        // when it decides about the sound. Either flag alone is enough to silence it.
        NQUtils::setIsBGMusicMute(c.musicMuted);
        NQUtils::setIsEffectMute(c.effectsMuted);
        start("");
        frames(10);
        EXPECT_EQ(launchSounds(), c.plays);
    }
}

TEST_F(Logo, AfterThreeSecondsAOneSecondFadeThroughWhiteToTheTitle) {
    start("");
    eng::Director& d = eng::Director::getInstance();
    eng::Scene* logoScene = d.getRunningScene();
    // One frame has run; the fade starts on the frame that reaches 3.0 s.
    frames(178);
    // One frame from start() and these 178 make 179, one short of the 180 frames that fill 3.0 s
    // at 60 frames a second.
    EXPECT_FALSE(d.isFading());
    EXPECT_EQ(d.getRunningScene(), logoScene);
    frames(1);
    ASSERT_TRUE(d.isFading());
    EXPECT_NEAR(d.getTotalTime(), 3.0, 1e-4);
    // The director already names the title scene as running when the fade begins, although the
    // logo is still what is drawn.
    EXPECT_NE(d.getRunningScene(), logoScene);

    frames(30);
    // Half of the 60-frame fade: the white covers everything, and this is where the drawn scene
    // changes from the logo to the title.
    EXPECT_EQ(d.getFadeOverlay(), eng::Color4B(255, 255, 255, 255));
    EXPECT_EQ(d.getSceneToDraw(), d.getRunningScene());
    frames(29);
    // 30 + 29 = 59 frames of the fade have passed, and the next one ends it.
    EXPECT_TRUE(d.isFading());
    frames(1);
    EXPECT_FALSE(d.isFading());
    EXPECT_EQ(runningLogo(), nullptr);
    ASSERT_EQ(d.getRunningScene()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<StartScene*>(d.getRunningScene()->getChildren().front()), nullptr);
}

TEST_F(Logo, AMissingPictureLeavesTheWhitePageAndTheTitleStillFollows) {
    // The picture has to be gone before start(), which loads it.
    std::filesystem::remove(root.file("content/image/ls_logo.jpg"));
    LogoScene& logo = start("");
    EXPECT_TRUE(logged("LogoScene: no logo picture"));
    EXPECT_EQ(logo.getFillColor(), eng::Color4B(255, 255, 255, 255));
    // With the frame in start() this is again frame 180, so the missing picture does not shift the
    // timing.
    frames(179);
    EXPECT_TRUE(eng::Director::getInstance().isFading());
}

}  // namespace
