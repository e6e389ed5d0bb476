/*
 * Drives the JNICommon facade and compares the requests it makes with the ones the Java peer
 * records. The fixture starts RXUtils, wipes the requests made by that start and collects the
 * banner notifications, so a test sees only what its own calls caused. Answers from the Java side
 * are set before a call; replies to callback-like requests arrive only when the peer is pumped.
 * Banner state lives in JNICommon between calls, which is why it is reset before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CapturePictures.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "platform/JNICommon.h"
#include "platform/PlatformSettings.h"
#include "platform/RXUtils.h"

using host::JavaPeer;
using host::PeerRequest;

namespace {

PeerRequest plain(int action, const std::string& text) { return {PeerRequest::Void, action, 0, text, false}; }
PeerRequest query(int action, const std::string& text) { return {PeerRequest::Query, action, 0, text, false}; }
PeerRequest callback(int action, int tag, const std::string& text) {
    return {PeerRequest::Callback, action, tag, text, false};
}

// Must match the logged text to the character, two spaces before the equals sign included, because
// logCount compares whole lines. A value of 50 gives "getAdomHeight old  = 50.000000".
std::string heightLine(const char* which, float value) {
    char line[64];
    std::snprintf(line, sizeof line, "getAdomHeight %s  = %f", which, static_cast<double>(value));
    return line;
}

class Facade : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        JNICommon::reset();
        RXUtils::start("", 588);
        // The start may send requests of its own; without this they would stand in front of the
        // expected ones.
        JavaPeer::clearRecord();
        eng::NotificationCenter::getInstance().addObserver(nullptr, "ADMOB_NOTIFICATION", [this](eng::Ref* object) {
            // A notification whose object is not an Integer is recorded as -1, so it shows up as a
            // wrong entry instead of being lost.
            auto* state = dynamic_cast<eng::Integer*>(object);
            banners.push_back(state ? state->value() : -1);
        });
    }
    void TearDown() override {
        JNICommon::reset();
        BridgeTest::TearDown();
    }

    // Counts lines that are equal as a whole; a line that merely contains the text does not count.
    int logCount(const std::string& line) const {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
    }

    // Values in order of arrival: 1 when the banner is shown, 2 when it is hidden.
    std::vector<int> banners;
};

TEST_F(Facade, BannerIsRequestedOnceUntilItIsHidden) {
    JNICommon::showAdmob();
    JNICommon::showAdmob();
    EXPECT_TRUE(JNICommon::isBannerShown());
    JNICommon::hiddenAdmob();
    JNICommon::hiddenAdmob();
    EXPECT_FALSE(JNICommon::isBannerShown());
    // Four calls give two requests: the second show and the second hide find the state already
    // reached. The empty field in the banner text is its id.
    std::vector<PeerRequest> expected = {plain(12, "5,-2,-2,0,0,,0,0"), plain(13, "")};
    EXPECT_EQ(requests(), expected);
    EXPECT_EQ(banners, (std::vector<int>{1, 2}));

    // Hiding clears the state, so a later show sends a new request and a new notification.
    JNICommon::showAdmob();
    EXPECT_EQ(textsOf(12).size(), 2u);
    EXPECT_EQ(banners, (std::vector<int>{1, 2, 1}));
}

TEST_F(Facade, HideBeforeAnyShowDoesNothing) {
    JNICommon::hiddenAdmob();
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(banners.empty());
}

// The Java side answers in pixels; the frame's scale is 1.5.
TEST_F(Facade, BannerHeightIsAtLeast120DesignUnitsAndBothReadingsAreLogged) {
    struct Case {
        const char* answer;
        float reported;
        float result;
    } cases[] = {{"{480,75}", 50.f, 120.f}, {"{480,300}", 200.f, 200.f}, {"{480,180}", 120.f, 120.f},
                 {"", 0.f, 120.f}};
    // The answer is divided by 1.5 and then raised to 120 if it is lower: 75 gives 50 and so 120,
    // 300 gives 200 and stays, 180 lands exactly on the limit. An empty answer counts as height 0.
    for (const Case& c : cases) {
        JavaPeer::setAnswer(102, c.answer);
        // The second round expects the same query and the same two log lines again, so a height
        // kept from the first call would fail here.
        for (int round = 0; round < 2; ++round) {
            log.lines.clear();
            JavaPeer::clearRecord();
            EXPECT_FLOAT_EQ(JNICommon::getAdomHeight(), c.result) << c.answer;
            EXPECT_EQ(requests(), std::vector<PeerRequest>{query(102, "5")}) << c.answer;
            EXPECT_EQ(logCount(heightLine("old", c.reported)), 1) << c.answer;
            EXPECT_EQ(logCount(heightLine("new", c.result)), 1) << c.answer;
        }
    }
}

TEST_F(Facade, MoreGamesOnlyWhenTheJavaSideEnablesThem) {
    JavaPeer::setAnswer(79, "0");
    JNICommon::showMoreGameButton(0, 0, 2, 2, true);
    JNICommon::showMoreGameDialog();
    // Both calls ask the Java side anew and stop at the answer "0"; just one of the two logs a
    // line about it.
    EXPECT_EQ(requests(), (std::vector<PeerRequest>{query(79, ""), query(79, "")}));
    EXPECT_EQ(logCount("moregame disable"), 1);

    JavaPeer::setAnswer(79, "1");
    JavaPeer::clearRecord();
    JNICommon::showMoreGameButton(0, 0, 2, 2, true);
    JNICommon::showMoreGameDialog();
    // The dialog's text is a lone comma, which is two empty fields.
    EXPECT_EQ(requests(), (std::vector<PeerRequest>{query(79, ""), plain(19, "0,0,2,2,1"), query(79, ""),
                                                    plain(25, ",")}));
}

TEST_F(Facade, EachServiceSendsItsOneRequest) {
    struct Case {
        const char* name;
        std::function<void()> call;
        PeerRequest expected;
    } cases[] = {
        {"interstitial on entering", [] { JNICommon::showInterstitial(1); }, plain(31, "0")},
        {"interstitial on leaving", [] { JNICommon::showInterstitial(-1); }, plain(31, "0")},
        {"hide more games", [] { JNICommon::hideMoreGameButton(); }, plain(20, "")},
        {"for parents", [] { JNICommon::showForParentsDialog(); },
         plain(63, std::string("bId|") + platformsettings::kForParentsPageAddress)},
        {"exit confirmation", [] { JNICommon::exitAppConfirm(); }, plain(16, "")},
        {"saved message", [] { JNICommon::saveToAppSucess(); }, callback(7, -1, "图片已经保存到相册!")},
    };
    // Comparing the whole record, not just looking for the request, also catches an extra one.
    for (const Case& c : cases) {
        JavaPeer::clearRecord();
        c.call();
        EXPECT_EQ(requests(), std::vector<PeerRequest>{c.expected}) << c.name;
    }
}

TEST_F(Facade, InterstitialIsDroppedWhileAdsAreDisabled) {
    // The switch belongs to RXUtils, yet it holds for a call through the facade too.
    RXUtils::setAdsDisabled(true);
    JNICommon::showInterstitial(0);
    EXPECT_TRUE(requests().empty());
}

TEST_F(Facade, ConfirmedExitEndsTheDirector) {
    // The reply is prepared here but delivered only by pump, so the director must still be running
    // right after the call. One reply is delivered, hence the 1.
    JavaPeer::setReply(16, "", false);
    JNICommon::exitAppConfirm();
    EXPECT_FALSE(eng::Director::getInstance().hasEnded());
    EXPECT_EQ(JavaPeer::pump(), 1);
    EXPECT_TRUE(eng::Director::getInstance().hasEnded());
}

TEST_F(Facade, ButtonsWithoutAPlatformEffectSendNothingAndLeaveTheSpriteAlone) {
    eng::Sprite* sprite = capturepictures::solidSprite(4, 4, {255, 0, 0, 255});
    sprite->setPosition(12, 34);
    // The count is compared afterwards to show that no call keeps a reference to the sprite or
    // gives one up.
    const unsigned references = sprite->referenceCount();
    JNICommon::showAwardDialog();
    JNICommon::showRateDialog();
    JNICommon::gotoLikeUs();
    JNICommon::sendContact();
    JNICommon::saveAlbum(sprite);
    JNICommon::sendMail(sprite);
    JNICommon::sendContest(sprite);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(sprite->referenceCount(), references);
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(12, 34));
    // No path was asked for, so no picture was being prepared either.
    EXPECT_EQ(JavaPeer::shotTempPathCalls(), 0);
}

}  // namespace
