/*
 * Drives the title scene at 60 ticks a second and checks what the player can see, hear and press
 * at given moments. The tests lean on one timeline: the back key and the title sound at 0.5 s,
 * request 19 at 1 s, and the play button fading in from about 1.5 s to 2.5 s. Pressing play cuts
 * this short, so several tests press it just before one of those steps and then wait past it.
 * Requests are told apart by their number and sounds by their file name.
 */
#include <gtest/gtest.h>

#include "TitleFixture.h"
#include "app/GameSettings.h"
#include "app/HealthNotice.h"
#include "app/InfoDialog.h"
#include "app/MainScene.h"
#include "audio/NQUtils.h"
#include "engine/device/Device.h"
#include "engine/label/SystemFontLabel.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"

namespace {

using testsupport::GameWorld;
using testsupport::near;

eng::Vec2 visibleOrigin() { return eng::Director::getInstance().getVisibleOrigin(); }
eng::Size visibleSize() { return eng::Director::getInstance().getVisibleSize(); }
eng::Vec2 visibleCentre() {
    return visibleOrigin() + eng::Vec2(visibleSize().width / 2, visibleSize().height / 2);
}

// Returns the first child at that z-order. Null means there is none, which tests also use to show
// that something has not appeared yet.
eng::Node* childAtZ(eng::Node* parent, int z) {
    for (eng::Node* c : parent->getChildren()) {
        if (c->getZOrder() == z) return c;
    }
    return nullptr;
}

class StartSceneTest : public TitleFixture {};

TEST_F(StartSceneTest, TheBackKeyAndTheTitleSoundComeAtHalfASecond) {
    start();
    ticks(29);  // 0.483 s
    backKey();
    EXPECT_TRUE(sent(16).empty());
    EXPECT_EQ(played("title_001.mp3"), 0);
    EXPECT_EQ(played("button.mp3"), 0);

    ticks(1);  // 0.5 s
    EXPECT_EQ(played("title_001.mp3"), 1);
    backKey();
    // One request in all, so the press at 29 ticks was dropped and not kept for later.
    EXPECT_EQ(sent(16), std::vector<std::string>{""});
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_EQ(eng::AudioEngine::getInstance().getMusicPath(), "sound/bg_homepage.mp3");
}

TEST_F(StartSceneTest, TheTitleFadesInAndThePlayButtonBreathesWithTheSparkles) {
    start();
    eng::Node* titlePicture = childAtZ(title, 1);
    MenuItemSpritePem* play = button("ss_play.png");
    ASSERT_NE(titlePicture, nullptr);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(near(titlePicture->getPosition(), visibleCentre() + eng::Vec2(18, 296)));
    EXPECT_TRUE(near(play->getPosition(), visibleCentre() + eng::Vec2(20, 60)));
    EXPECT_FLOAT_EQ(play->getScale(), 1.075f);

    // 89 ticks are 1.483 s, when the play button's fade has yet to begin; the next 31 make 120
    // ticks, exactly 2 s.
    ticks(89);  // just before 1.5 s
    EXPECT_EQ(play->getOpacity(), 0);
    ticks(31);  // 2.0 s
    EXPECT_EQ(titlePicture->getOpacity(), 255);
    EXPECT_GT(play->getOpacity(), 0);
    EXPECT_EQ(childAtZ(title, 4), nullptr);

    ticks(30);  // 2.5 s
    EXPECT_EQ(play->getOpacity(), 255);
    // The sparkles were absent at 2.0 s and must be there by 2.5 s, when the play button has
    // become fully opaque.
    auto* logo = dynamic_cast<eng::ParticleSystem*>(childAtZ(title, 4));
    auto* tip = dynamic_cast<eng::ParticleSystem*>(childAtZ(title, 6));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(logo->getPosition(), titlePicture->getPosition());
    EXPECT_TRUE(near(tip->getPosition(), play->getPosition() + eng::Vec2(30, 20)));

    // Half a breath takes 36 / 60 = 0.6 s. Counted from the end of the fade at 2.5 s, the scale
    // falls from 1.075 to 1.025 by 3.1 s and is back by 3.7 s.
    ticks(36);  // 3.1 s: down
    EXPECT_NEAR(play->getScale(), 1.025f, 1e-4);
    ticks(36);  // 3.7 s: back up
    EXPECT_NEAR(play->getScale(), 1.075f, 1e-4);
}

TEST_F(StartSceneTest, MoreGamesAppearAtOneSecond) {
    start();
    ticks(59);
    EXPECT_TRUE(sent(19).empty());
    ticks(1);
    EXPECT_EQ(sent(19).size(), 1u);
    // Two more seconds must not bring a second request.
    ticks(120);
    EXPECT_EQ(sent(19).size(), 1u);
}

// After the 0.5 s fade from the hub the title is still transparent when
// the player can already press play.
TEST_F(StartSceneTest, PlayWhileStillTransparentLeavesAndKeepsMoreGamesAway) {
    start();
    ticks(36);  // 0.6 s
    MenuItemSpritePem* play = button("ss_play.png");
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->getOpacity(), 0);
    tap(play->getPosition());
    EXPECT_TRUE(eng::Director::getInstance().isFading());
    EXPECT_TRUE(title->isPlayPressed);
    EXPECT_TRUE(title->isLeaving);
    EXPECT_EQ(sent(20).size(), 1u);
    EXPECT_EQ(played("button.mp3"), 1);
    // The title's sounds stop before the click, which goes on.
    EXPECT_TRUE(sounding("button.mp3"));
    // Through white into the hub.
    ticks(6);
    const eng::Color4B overlay = eng::Director::getInstance().getFadeOverlay();
    // White means all three colours are at 255 throughout, so the alpha alone tells how far the
    // fade has gone.
    EXPECT_EQ(overlay.r + overlay.g + overlay.b, 3 * 255);
    EXPECT_GT(overlay.a, 0);

    // The time is now past 1 s, when request 19 would have gone out had play not been pressed.
    ticks(24);  // 1.1 s, the fade just over
    EXPECT_TRUE(sent(19).empty());
    EXPECT_NE(runningHub(), nullptr);
    EXPECT_FALSE(eng::Director::getInstance().isFading());
}

TEST_F(StartSceneTest, PlayBeforeTheTitleSoundKeepsTheTitleQuietAndTheBackKeyOff) {
    start();
    ticks(18);  // 0.3 s
    tap(button("ss_play.png")->getPosition());
    ASSERT_TRUE(eng::Director::getInstance().isFading());
    // This carries the title past the 0.5 s step while it is on its way out, so the sound and the
    // back key would both have come now.
    ticks(18);  // 0.6 s, during the fade
    EXPECT_EQ(played("title_001.mp3"), 0);
    backKey();
    EXPECT_TRUE(sent(16).empty());
}

TEST_F(StartSceneTest, PlayPressedTwiceChangesTheSceneOnce) {
    start();
    // After 3 s the button is breathing, so the check below that no action is left on it has
    // something to prove.
    ticks(180);
    MenuItemSpritePem* play = button("ss_play.png");
    tap(play->getPosition());
    tap(play->getPosition());
    EXPECT_TRUE(eng::Director::getInstance().isFading());
    EXPECT_EQ(played("button.mp3"), 1);
    // The breathing stops.
    EXPECT_EQ(play->numberOfRunningActions(), 0u);
    backKey();
    EXPECT_TRUE(sent(16).empty());
    // The fade lasts 30 ticks, so 31 are enough to end it, and a second fade queued behind it
    // would still be running.
    ticks(31);
    // One fade to one hub, none queued after it.
    EXPECT_NE(runningHub(), nullptr);
    EXPECT_FALSE(eng::Director::getInstance().isFading());
}

TEST_F(StartSceneTest, ButtonsStandInTheCornersAndOpenThePages) {
    start();
    ticks(1);
    const eng::Vec2 o = visibleOrigin();
    const eng::Size v = visibleSize();
    MenuItemSpritePem* parents = button("ss_parents.png");
    MenuItemSpritePem* privacy = button("ss_privacy_cn.png");
    ASSERT_NE(parents, nullptr);
    ASSERT_NE(privacy, nullptr);
    // Both buttons stand 50 below the top of the visible area, as 35 + 15 and 30 + 20; they are 90
    // from the left edge and 85 from the right.
    EXPECT_TRUE(near(parents->getPosition(), eng::Vec2(o.x + 75 + 15, o.y + v.height - 35 - 15)));
    EXPECT_TRUE(near(privacy->getPosition(), eng::Vec2(o.x + v.width - 70 - 15, o.y + v.height - 30 - 20)));

    tap(parents->getPosition());
    tap(privacy->getPosition());
    // The requests come in the order of the taps, each with its address after the same prefix.
    EXPECT_EQ(sent(63), (std::vector<std::string>{"bId|https://salon.example/for-parents",
                                                   std::string("bId|") + gamesettings::kPrivacyPageAddress}));
    EXPECT_EQ(played("button.mp3"), 2);
}

// What one channel should show. The two flags are independent: the empty channel has the notice
// alone, HUAWEI has neither and OPPO has both.
struct ChannelCase {
    const char* channel;
    bool notice;
    bool channelButton;
};

class StartSceneChannels : public TitleFixture, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(StartSceneChannels, NoticeAndChannelButtonFollowTheChannel) {
    const ChannelCase& c = GetParam();
    start(c.channel);
    ticks(1);
    auto* notice = dynamic_cast<eng::SystemFontLabel*>(childAtZ(title, HealthNotice::kZOrder));
    EXPECT_EQ(notice != nullptr, c.notice);
    if (notice) {
        EXPECT_EQ(notice->getString(), HealthNotice::text());
        EXPECT_EQ(notice->getColor(), eng::Color3B(255, 255, 255));
        // This comes to 1.8 * 11 = 19.8.
        EXPECT_FLOAT_EQ(notice->getFontSize(), 1152.f / 640.f * 11.f);
        EXPECT_TRUE(near(notice->getPosition(), eng::Vec2(visibleCentre().x, visibleOrigin().y + 100)));
    }
    MenuItemSpritePem* oppo = button("ss_oppo.png");
    // The button is built for every channel here and only its visibility differs. The tap is sent
    // in each case, because a hidden button must not answer it.
    ASSERT_NE(oppo, nullptr);
    EXPECT_EQ(oppo->isVisible(), c.channelButton);
    EXPECT_TRUE(near(oppo->getPosition(), visibleOrigin() + eng::Vec2(100, 300)));
    tap(oppo->getPosition());
    EXPECT_EQ(sent(7000), c.channelButton ? std::vector<std::string>{""} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Channels, StartSceneChannels,
                         ::testing::Values(ChannelCase{"", true, false}, ChannelCase{"HUAWEI", false, false},
                                           ChannelCase{"OPPO", true, true}),
                         [](const ::testing::TestParamInfo<ChannelCase>& info) {
                             // A test name may not be empty, so the empty channel is given one.
                             return std::string(*info.param.channel ? info.param.channel : "NoChannel");
                         });

TEST_F(StartSceneTest, TheNoticeEndsWithTheServiceAddress) {
    const std::string text = HealthNotice::text();
    EXPECT_EQ(text,
              "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
              "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。\n \n客服邮箱：" +
                  std::string(gamesettings::kCustomerServiceEmail));
}

TEST_F(StartSceneTest, AChineseDeviceGetsTheChinesePictures) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    start();
    ticks(1);
    EXPECT_NE(button("ss_parents_cn.png"), nullptr);
    EXPECT_EQ(button("ss_parents.png"), nullptr);
    // The privacy button has this picture in the default language too, as the corner test shows,
    // so it alone does not change with the device.
    EXPECT_NE(button("ss_privacy_cn.png"), nullptr);

    title->gotoInfo();
    auto* dialog = dynamic_cast<InfoDialog*>(title->getChildByTag(StartScene::kInfoDialogTag));
    ASSERT_NE(dialog, nullptr);
    // The dialog is read by position: its first child is the background, and the background's
    // first child is the menu.
    eng::Node* bg = dialog->getChildren().front();
    EXPECT_TRUE(GameWorld::shows(bg, "infod_bg_cn.png"));
    auto* menu = dynamic_cast<eng::Menu*>(bg->getChildren().front());
    ASSERT_NE(menu, nullptr);
    // The pictures are listed in the order of the menu's children, since the loop matches them by
    // index.
    const char* expected[] = {"infod_close.png", "infod_likeUs_cn.png", "infod_contactUs_cn.png",
                              "infod_rateUs_cn.png"};
    ASSERT_EQ(menu->getChildrenCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        auto* item = dynamic_cast<MenuItemSpritePem*>(menu->getChildren()[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(GameWorld::shows(item->getNormalImage(), expected[i])) << expected[i];
    }
}

TEST_F(StartSceneTest, TheHiddenSoundItemFlipsEachFlag) {
    start();
    ticks(1);
    auto* menu = dynamic_cast<eng::Menu*>(childAtZ(title, 5));
    ASSERT_NE(menu, nullptr);
    auto* sound = dynamic_cast<MenuItemSpritePem*>(menu->getChildren()[1]);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isVisible());
    EXPECT_TRUE(near(sound->getPosition(), visibleOrigin() + eng::Vec2(visibleSize().width - 220, 30)));

    // Both flags start muted, so flipping each of them turns both sounds on.
    NQUtils::setIsBGMusicMute(true);
    NQUtils::setIsEffectMute(true);
    title->switchSoundEnable(sound);
    EXPECT_FALSE(NQUtils::getIsBGMusicMute());
    EXPECT_FALSE(NQUtils::getIsEffectMute());
    EXPECT_TRUE(GameWorld::shows(sound->getNormalImage(), "ss_sound.png"));

    // Now the flags differ: music is on and effects are muted. One switch has to swap them, which
    // shows that each is flipped by itself and not set to a common value. The picture goes with
    // the music flag, so it shows the sound as off although effects can be heard.
    NQUtils::setIsEffectMute(true);
    title->switchSoundEnable(sound);
    EXPECT_TRUE(NQUtils::getIsBGMusicMute());
    EXPECT_FALSE(NQUtils::getIsEffectMute());
    EXPECT_TRUE(GameWorld::shows(sound->getNormalImage(), "ss_sound_off.png"));
}

TEST_F(StartSceneTest, TheInfoDialogHoldsTheBackKeyAndClosesOnIt) {
    start();
    // One second is past the 0.5 s at which the title begins to answer the back key, so from here
    // it is the dialog that holds the key.
    ticks(60);
    title->gotoInfo();
    auto* dialog = dynamic_cast<InfoDialog*>(title->getChildByTag(StartScene::kInfoDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), StartScene::kInfoDialogZOrder);
    EXPECT_EQ(played("popup.mp3"), 1);
    ticks(1);

    backKey();
    EXPECT_TRUE(sent(16).empty());
    EXPECT_EQ(played("close.mp3"), 1);
    ticks(13);  // the 0.2 s zoom and its removal
    EXPECT_EQ(title->getChildByTag(StartScene::kInfoDialogTag), nullptr);

    // With the dialog gone the same key reaches the title again and sends its request.
    backKey();
    EXPECT_EQ(sent(16).size(), 1u);
}

}  // namespace
