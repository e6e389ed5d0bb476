/*
 * Checks the exact requests RXUtils sends to the Java side: action number, tag and text, where the
 * text is a list of fields joined by a comma or a bar. The tables hold the normal texts, the
 * longest ones that are still sent and the fields that are refused, and the later tests cover
 * state kept between calls: disabled ads, interstitial counts, stored flags and remembered
 * answers. The fixture starts RXUtils and clears the record first. Answers to queries are set
 * before the call, whereas an answer to a callback request needs a pump and a frame to reach the
 * listener.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/storage/UserDefault.h"
#include "platform/PlatformSettings.h"
#include "platform/RXUtils.h"

using host::JavaPeer;
using host::PeerRequest;

namespace {

// Holds a started bridge and one listener for the callback requests.
class ServiceRequests : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The test owns this reference. TearDown resets RXUtils before releasing it, so the bridge
        // is cleared while the listener still exists.
        listener = new Listener();
        RXUtils::start("", 588);
        // Drops what the start itself sent, so the first recorded request is the test's own.
        JavaPeer::clearRecord();
    }
    void TearDown() override {
        RXUtils::reset();
        listener->release();
        BridgeTest::TearDown();
    }

    // Goes together with listener: the requests take the object and this selector as a pair.
    SEL_RXCallback answer() const { return rxCallbackSelector(&Listener::onAnswer); }

    Listener* listener = nullptr;
};

PeerRequest plain(int action, const std::string& text) { return {PeerRequest::Void, action, 0, text, false}; }
PeerRequest callback(int action, int tag, const std::string& text) {
    return {PeerRequest::Callback, action, tag, text, false};
}

// Scale 1.5 and viewport origin (-20, 0), so x = 1.5 x - 20 with the origin
// once, 1.5 x scaled only and 1.5 x - 40 with the origin twice.
TEST_F(ServiceRequests, EveryRequestHasItsExactText) {
    // The default point gives the offsets 0,0 at the end of a banner text. A given offset loses
    // its fraction before scaling: 10.9 becomes 10 and then 15, and -3.5 becomes -3, then -4.5 and
    // -4.
    const eng::Point none;
    // The order of the fields is not always that of the arguments. The old button's last argument,
    // the character, is sent before the two texts, and the photo share puts its third argument
    // first and the path in the middle. The camera's flag behind the callback comes after the
    // other four. A null text turns into an empty field, so the number of separators stays the
    // same.
    struct Case {
        const char* name;
        std::function<void()> send;
        PeerRequest expected;
    } cases[] = {
        {"banner anywhere", [&] { RXUtils::showAds("", '5', -2, -2, 0, 0, kRXAlignmentWithOrigin, none); },
         plain(12, "5,-2,-2,0,0,,0,0")},
        {"banner placed",
         [&] { RXUtils::showAds("unit-1", 'b', 100, 200, 320, 50, kRXAlignmentWithOrigin, eng::Point(10.9f, -3.5f)); },
         plain(12, "b,130,300,480,75,unit-1,15,-4")},
        {"banner scaled only", [&] { RXUtils::showAds("u", 'b', 100, 0, 1, -1, kRXAlignmentScaled, none); },
         plain(12, "b,150,0,1,-1,u,0,0")},
        {"banner origin twice", [&] { RXUtils::showAds("u", 'b', 100, 0, 0, 0, kRXAlignmentOriginTwice, none); },
         plain(12, "b,110,0,0,0,u,0,0")},
        {"hide banner", [] { RXUtils::hideAds(); }, plain(13, "")},
        {"more-games button", [] { RXUtils::showMoreGameButtonNew(0, 0, 2, 2, true); }, plain(19, "0,0,2,2,1")},
        {"more-games button moved", [] { RXUtils::showMoreGameButtonNew(10, -20, 1, 2, false); },
         plain(19, "15,-30,1,2,0")},
        {"old more-games button",
         [] { RXUtils::showMoreGameButton(10, -5, 20, 30, "a", "b", kRXAlignmentWithOrigin, 'c'); },
         plain(19, "-5,-5,30,45,c,a,b")},
        {"hide more-games button", [] { RXUtils::hideMoreGameButton(); }, plain(20, "")},
        {"more-games data at launch", [] { RXUtils::updateMoreGameData("", false, ""); }, plain(21, ",0,")},
        {"more-games data", [] { RXUtils::updateMoreGameData("a", true, "c"); }, plain(21, "a,1,c")},
        {"more-games folder", [] { RXUtils::setMoreGameFolder("more"); }, plain(24, "more")},
        {"more-games dialog", [] { RXUtils::showMoreGameDialog("a", "b|c"); }, plain(25, "a,b|c")},
        {"dialog click callbacks", [] { RXUtils::setMoreGameDialogClickCallbackEnabled(true); }, plain(83, "1")},
        {"rate click callbacks", [] { RXUtils::setRateClickCallbackEnabled(false); }, plain(86, "0")},
        {"rating on start-up", [] { RXUtils::checkRatingOnStartup(nullptr, "b", "c", true); }, plain(22, ",b,c,1")},
        {"rating prompt", [] { RXUtils::promptForRating("a", "b", "c", false); }, plain(23, "a,b,c,0")},
        {"message", [] { RXUtils::showMessage("hi"); }, callback(7, -1, "hi")},
        {"yes-no message", [&] { RXUtils::showMessageYesNo("sure?", 12, listener, answer()); },
         callback(3, 12, "sure?")},
        {"award dialog", [] { RXUtils::showAwardDialog("a", "b,c"); }, plain(29, "a|b,c")},
        {"for-parents page", [] { RXUtils::showForParentDialog("bId", "https://p.example/x?a=1,2"); },
         plain(63, "bId|https://p.example/x?a=1,2")},
        {"link", [] { RXUtils::openURL("https://u.example"); }, plain(1, "https://u.example")},
        {"other game's page", [] { RXUtils::openPlumFable(nullptr); },
         plain(1, platformsettings::kOtherGamePageAddress)},
        {"named page", [] { RXUtils::openPlumFable("p"); }, plain(1, "p")},
        {"mail", [] { RXUtils::sendEMail("to", nullptr, "subject, re", "body"); }, plain(2, "to||subject, re|body")},
        {"photo share", [] { RXUtils::facebookUploadPhoto("/shot.png", nullptr, nullptr); }, plain(8, "|/shot.png|")},
        {"photo share with texts", [] { RXUtils::facebookUploadPhoto("/p", "b", "c"); }, plain(8, "c|/p|b")},
        {"camera",
         [&] { RXUtils::showARCamera(9001, "/c.jpg", true, false, true, false, listener, answer(), true, nullptr); },
         callback(30, 9001, "/c.jpg|1|0|1|0|1|")},
        {"start recording", [&] { RXUtils::talkingStartRecord(1.5f, 2, 0.25f, true, 3, 4, listener, answer()); },
         callback(45, 4, "1.500000,2.000000,0.250000,1,3.000000")},
        {"stop recording", [] { RXUtils::talkingStopRecord(); }, plain(46, "")},
        {"play back", [&] { RXUtils::talkingStartPlayLast(2.5f, 6, listener, answer()); }, callback(47, 6, "2.500000")},
        {"stop playing", [] { RXUtils::talkingStopPlaying(true); }, plain(48, "1")},
        {"clear notifications", [] { RXUtils::clearAllLocalNotifications(); }, plain(49, "")},
        {"notification", [] { RXUtils::addLocalNotification("wake, now", 60, true, nullptr); },
         plain(50, "wake, now|60.000000|1|")},
        {"event", [] { RXUtils::umengEvent("start", "a", "b|c", static_cast<const char*>(nullptr)); },
         plain(43, "start,a,b|c")},
        {"event alone", [] { RXUtils::umengEvent0("e"); }, plain(43, "e")},
        {"event with one", [] { RXUtils::umengEvent1("e", "x"); }, plain(43, "e,x")},
        {"event with a null one", [] { RXUtils::umengEvent1("e", nullptr); }, plain(43, "e,")},
        {"interstitial", [] { RXUtils::showChartboost(kRXChartboostResume); }, plain(31, "2")},
        {"prepare full screen", [] { RXUtils::prepareAdsFullScreen("p"); }, plain(41, "p")},
        {"full screen", [] { RXUtils::showAdsFullScreen(); }, plain(42, "")},
        {"cross interstitial", [] { RXUtils::showTovakCrossInterstitial(); }, plain(135, "")},
        {"replacement interstitial", [] { RXUtils::setUseReplacementInterstitial(true); }, plain(143, "1")},
        {"parent control", [] { RXUtils::setChartboostParentControlEnabled(); }, plain(97, "")},
    };
    // The old button at x = 10 gives 1.5 x 10 - 20 = -5, while its given y of -5 passes
    // unconverted. The newer button only scales, so there -20 becomes -30. Sizes are scaled as
    // well, but a negative size is sent as it is: 1 gives 1 and -1 stays -1.
    for (const Case& c : cases) {
        JavaPeer::clearRecord();
        c.send();
        // The whole record is compared, so a second request from the same call would fail too. The
        // tag is part of it, which for recording and playing back is sent beside the text and not
        // in it.
        std::vector<PeerRequest> expected = {c.expected};
        EXPECT_EQ(requests(), expected) << c.name;
    }
}

// Each request has its own limit, and the cases sit on both sides of it. A text that is too long
// is dropped as a whole and never cut, since a cut one would reach the Java side with wrong or
// missing fields.
TEST_F(ServiceRequests, TextsThatWouldNotHaveFittedAreNotSent) {
    const eng::Point none;
    // Powers of two are exact in float, so each prints with a known number of digits. 2^40 has 13
    // digits and gives 49 characters for the recording text; 2^44 has 14 and makes it 50, which is
    // refused.
    const float p36 = 68719476736.0f;   // 2^36: 11 digits
    const float p39 = 549755813888.0f;  // 2^39: 12 digits
    const float p40 = 1099511627776.0f;
    const float p44 = 17592186044416.0f;
    // Each position takes 11 characters, so the old button's text has 33. A width of 10 is scaled
    // to 15, one digit more than 0, and the 34 characters are refused.
    const int big = -1000000000;  // negative positions pass unconverted
    // The banner text has 16 characters besides its id, so 238 more make 254. For playing back,
    // "99.500000" and "-9.500000" have 9 characters and pass, "100.000000" has 10 and does not. A
    // notification delay passes with 19 characters, as 2^39 prints, and is refused with 20. A
    // version passes with 4, the minus sign counted.
    struct Case {
        const char* name;
        std::function<void()> send;
        bool sent;
        const char* operation;
    } cases[] = {
        // 254 characters and the closing zero fill the 255 bytes.
        {"banner at the limit",
         [&] { RXUtils::showAds(std::string(238, 'i').c_str(), '5', -2, -2, 0, 0, kRXAlignmentWithOrigin, none); },
         true, "showAds"},
        {"banner past the limit",
         [&] { RXUtils::showAds(std::string(239, 'i').c_str(), '5', -2, -2, 0, 0, kRXAlignmentWithOrigin, none); },
         false, "showAds"},
        {"old button at the limit",
         [] { RXUtils::showMoreGameButton(big, big, 0, 0, "a", "b", kRXAlignmentWithOrigin, 'c'); }, true,
         "showMoreGameButton"},
        {"old button past the limit",
         [] { RXUtils::showMoreGameButton(big, big, 10, 0, "a", "b", kRXAlignmentWithOrigin, 'c'); }, false,
         "showMoreGameButton"},
        {"recording at the limit", [&] { RXUtils::talkingStartRecord(p40, 0, 0, true, 0, 1, listener, answer()); },
         true, "talkingStartRecord"},
        {"recording past the limit",
         [&] { RXUtils::talkingStartRecord(p44, 0, 0, true, 0, 1, listener, answer()); }, false,
         "talkingStartRecord"},
        {"play back at the limit", [&] { RXUtils::talkingStartPlayLast(99.5f, 1, listener, answer()); }, true,
         "talkingStartPlayLast"},
        {"negative play back at the limit", [&] { RXUtils::talkingStartPlayLast(-9.5f, 1, listener, answer()); }, true,
         "talkingStartPlayLast"},
        {"play back past the limit", [&] { RXUtils::talkingStartPlayLast(100.f, 1, listener, answer()); }, false,
         "talkingStartPlayLast"},
        {"notification delay well inside", [&] { RXUtils::addLocalNotification("t", p36, true, ""); }, true,
         "addLocalNotification"},
        {"notification delay at the limit", [&] { RXUtils::addLocalNotification("t", p39, true, ""); }, true,
         "addLocalNotification"},
        {"notification delay past the limit", [&] { RXUtils::addLocalNotification("t", p40, true, ""); }, false,
         "addLocalNotification"},
        {"version at the limit", [] { RXUtils::setTovakNativeAndroidVersion(9999); }, true,
         "setTovakNativeAndroidVersion"},
        {"negative version at the limit", [] { RXUtils::setTovakNativeAndroidVersion(-999); }, true,
         "setTovakNativeAndroidVersion"},
        {"version past the limit", [] { RXUtils::setTovakNativeAndroidVersion(10000); }, false,
         "setTovakNativeAndroidVersion"},
        {"negative version past the limit", [] { RXUtils::setTovakNativeAndroidVersion(-1000); }, false,
         "setTovakNativeAndroidVersion"},
    };
    for (const Case& c : cases) {
        JavaPeer::clearRecord();
        // The log is emptied for each case, or the line of an earlier refusal would count for this
        // one.
        log.lines.clear();
        c.send();
        EXPECT_EQ(requests().size(), c.sent ? 1u : 0u) << c.name;
        // Works in both directions: a refused request must log the name of its operation, and one
        // that was sent must not.
        EXPECT_EQ(logged(std::string("RXUtils::") + c.operation), !c.sent) << c.name;
    }
}

// A separator inside a field would shift all fields behind it, so the request is refused instead
// of being escaped. Only the request's own separator matters: a comma is fine in a notification or
// an award text, whose fields are split by bars, and a bar is fine in an event. A banner type of
// zero is refused too, as it would end the text early.
TEST_F(ServiceRequests, FieldsHoldingTheirSeparatorAreNotSent) {
    const eng::Point none;
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* operation;
    } cases[] = {
        {"banner id", [&] { RXUtils::showAds("a,b", '5', 0, 0, 0, 0, kRXAlignmentWithOrigin, none); }, "showAds"},
        {"banner type", [&] { RXUtils::showAds("a", ',', 0, 0, 0, 0, kRXAlignmentWithOrigin, none); }, "showAds"},
        {"banner type zero", [&] { RXUtils::showAds("a", '\0', 0, 0, 0, 0, kRXAlignmentWithOrigin, none); },
         "showAds"},
        {"old button text", [] { RXUtils::showMoreGameButton(0, 0, 0, 0, "a", "b,", kRXAlignmentWithOrigin, 'c'); },
         "showMoreGameButton"},
        {"old button character",
         [] { RXUtils::showMoreGameButton(0, 0, 0, 0, "a", "b", kRXAlignmentWithOrigin, ','); },
         "showMoreGameButton"},
        {"more-games data", [] { RXUtils::updateMoreGameData("a,", true, "c"); }, "updateMoreGameData"},
        {"more-games dialog", [] { RXUtils::showMoreGameDialog("a", ",b"); }, "showMoreGameDialog"},
        {"rating", [] { RXUtils::checkRatingOnStartup("a", "b,c", "d", true); }, "checkRatingOnStartup"},
        {"rating prompt", [] { RXUtils::promptForRating("a", "b", "c,", true); }, "promptForRating"},
        {"award dialog", [] { RXUtils::showAwardDialog("a|", "b"); }, "showAwardDialog"},
        {"for-parents page", [] { RXUtils::showForParentDialog("bId", "x|y"); }, "showForParentDialog"},
        {"mail", [] { RXUtils::sendEMail("a", "b", "c", "d|e"); }, "sendEMail"},
        {"photo share", [] { RXUtils::facebookUploadPhoto("/a|b.png", nullptr, nullptr); }, "facebookUploadPhoto"},
        {"camera", [&] { RXUtils::showARCamera(1, "/c", true, true, true, true, listener, answer(), true, "|"); },
         "showARCamera"},
        {"notification", [] { RXUtils::addLocalNotification("a|b", 1, true, nullptr); }, "addLocalNotification"},
        {"notification extra", [] { RXUtils::addLocalNotification("a", 1, true, "|"); }, "addLocalNotification"},
        {"event name", [] { RXUtils::umengEvent0("a,b"); }, "umengEvent"},
        {"event argument", [] { RXUtils::umengEvent1("a", "b,c"); }, "umengEvent"},
    };
    for (const Case& c : cases) {
        JavaPeer::clearRecord();
        log.lines.clear();
        c.send();
        // Refusing means both: nothing goes out, and the log names the operation. Callers get no
        // return value to look at.
        EXPECT_TRUE(requests().empty()) << c.name;
        EXPECT_TRUE(logged(std::string("RXUtils::") + c.operation)) << c.name;
    }
}

// The second request is refused for the bar in its path and carries no listener. Had it been
// registered before the check, the answer to the first question would find nobody.
TEST_F(ServiceRequests, RefusedCallbackRequestKeepsThePreviousListener) {
    RXUtils::showMessageYesNo("q", 1, listener, answer());
    RXUtils::showARCamera(2, "a|b", false, false, false, false, nullptr, nullptr, false, nullptr);
    // Answers the first request: tag 1 and action 3, the number of the yes-no message.
    JavaPeer::post(1, "yes", 3);
    JavaPeer::pump();
    // Pumping alone is not taken as enough; the listener is looked at only after one more frame.
    frames(1);
    ASSERT_EQ(listener->answers.size(), 1u);
    EXPECT_EQ(listener->answers[0].second, "yes");
}

TEST_F(ServiceRequests, BannerAndMoreGamesDataNeedTheStart) {
    // Undoes the start made by SetUp, which puts the bridge back into its state before any start.
    RXUtils::reset();
    RXUtils::showAds("", '5', 0, 0, 0, 0, kRXAlignmentWithOrigin, eng::Point());
    EXPECT_TRUE(logged("please call RXUtils::start(xxx, xxx)."));
    EXPECT_TRUE(eng::Director::getInstance().hasEnded());

    // The first call has already ended the director and logged the line. Without resetting both,
    // the second half would pass even if updateMoreGameData did nothing.
    eng::Director::getInstance().reset();
    log.lines.clear();
    RXUtils::updateMoreGameData("", false, "");
    EXPECT_TRUE(logged("please call RXUtils::start(xxx, xxx)."));
    EXPECT_TRUE(eng::Director::getInstance().hasEnded());
    EXPECT_TRUE(requests().empty());
}

// Dropping a request for disabled ads is normal and does not end the director, unlike a missing
// start.
TEST_F(ServiceRequests, DisabledAdsSendNoBannerOrInterstitial) {
    RXUtils::setAdsDisabled(true);
    EXPECT_TRUE(RXUtils::isAdsDisabled());
    RXUtils::showAds("", '5', 0, 0, 0, 0, kRXAlignmentWithOrigin, eng::Point());
    RXUtils::prepareAdsFullScreen("p");
    RXUtils::showAdsFullScreen();
    RXUtils::showTovakCrossInterstitial();
    RXUtils::showChartboost(kRXChartboostFacade);
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(eng::Director::getInstance().hasEnded());
    // Hiding still goes through, so a banner that was on screen when ads were disabled can be
    // removed.
    RXUtils::hideAds();
    EXPECT_EQ(textsOf(13).size(), 1u);
}

// The two alignments accept 1 and 2 only. Each call has one bad and one good value, so checking
// just one of them would let a request through.
TEST_F(ServiceRequests, WrongAlignmentsSendNoMoreGamesButton) {
    for (int bad : {0, 3, -1}) {
        log.lines.clear();
        RXUtils::showMoreGameButtonNew(0, 0, bad, 2, true);
        RXUtils::showMoreGameButtonNew(0, 0, 1, bad, true);
        EXPECT_TRUE(logged("Wrong Alignment Parameter for showMoreGameButtonNew.")) << bad;
    }
    // The record is never cleared in the loop, so this covers all six calls.
    EXPECT_TRUE(requests().empty());
}

// The first argument is the interval, the second shows at once and the last one is the location
// that is sent. With an interval of 3 the calls 3 and 6 show, and call 7 leaves the count at 1.
TEST_F(ServiceRequests, CountedInterstitialShowsEveryIntervalOrWhenForced) {
    std::vector<int> shownAt;
    for (int call = 1; call <= 7; ++call) {
        JavaPeer::clearRecord();
        RXUtils::showChartboost(3, false, false, kRXChartboostFacade);
        if (!textsOf(31).empty()) shownAt.push_back(call);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{3, 6}));

    // One call after the 6th; showing now resets the count.
    JavaPeer::clearRecord();
    RXUtils::showChartboost(3, true, false, kRXChartboostResume);
    EXPECT_EQ(textsOf(31), (std::vector<std::string>{"2"}));
    RXUtils::showChartboost(3, false, false, kRXChartboostFacade);
    RXUtils::showChartboost(3, false, false, kRXChartboostFacade);
    // Had the count stayed at 1, the second of these two calls would have reached 3 and shown.
    EXPECT_EQ(textsOf(31).size(), 1u);
    RXUtils::showChartboost(3, false, false, kRXChartboostFacade);
    EXPECT_EQ(textsOf(31).size(), 2u);
}

// After ads are enabled again, the first call sends nothing and the second does, so the count
// stood at 0. Had any earlier call left a 1 behind, the first would already have reached the
// interval of 2.
TEST_F(ServiceRequests, DisabledAdsStopTheCountUnlessForced) {
    RXUtils::setAdsDisabled(true);
    RXUtils::showChartboost(2, false, false, kRXChartboostFacade);
    RXUtils::showChartboost(2, false, false, kRXChartboostFacade);
    // Forced: counted and reset, but the bridge still drops the request.
    RXUtils::showChartboost(2, false, true, kRXChartboostFacade);
    EXPECT_TRUE(requests().empty());
    RXUtils::setAdsDisabled(false);
    RXUtils::showChartboost(2, false, false, kRXChartboostFacade);
    EXPECT_TRUE(requests().empty());
    RXUtils::showChartboost(2, false, false, kRXChartboostFacade);
    EXPECT_EQ(textsOf(31).size(), 1u);
}

// The two start-up calls differ in their first argument alone, and true there holds the
// interstitial back even though the next one asks to show at once. Start-up sends location 1 and
// resume sends location 2.
TEST_F(ServiceRequests, StartupAndResumeInterstitialsUseTheirLocations) {
    RXUtils::showChartboostOnAppStartup(true, true, false, 1);
    EXPECT_TRUE(requests().empty());
    RXUtils::showChartboostOnAppStartup(false, true, false, 1);
    RXUtils::showChartboostOnAppResume(true, false, 1);
    EXPECT_EQ(textsOf(31), (std::vector<std::string>{"1", "2"}));
}

// The first press ever only notes in the store that it has happened. The note is written out at
// once, which is why no changes are pending, so it survives if the game is closed right after.
TEST_F(ServiceRequests, PlayButtonShowsNothingOnTheVeryFirstPress) {
    // A fixed clock makes the limit testable to the millisecond.
    eng::Clock::setFixed({1000, 0});
    RXUtils::showChartboostOnPlayButton(false, true, false, 1);
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(eng::UserDefault::getInstance().getBoolForKey("isFirstPlay", true));
    EXPECT_FALSE(eng::UserDefault::getInstance().hasPendingChanges());

    eng::Clock::advance(3.0);  // not more than 3000 ms: refused
    RXUtils::showChartboostOnPlayButton(false, true, false, 1);
    EXPECT_TRUE(requests().empty());
    // Now 3001 ms after the first press. The refused press one millisecond earlier did not restart
    // the wait, or this one would be refused as well.
    eng::Clock::advance(0.001);
    RXUtils::showChartboostOnPlayButton(false, true, false, 1);
    EXPECT_EQ(textsOf(31), (std::vector<std::string>{"1"}));
    // The clock is shared by all tests, so the fixed time must not outlive this one.
    eng::Clock::setSource({});
}

// SetUp has already started once, so both keys are set back to true to look like a fresh install.
// The first start then clears _firstRun2 and the second one _firstRun; only the first counts as
// the run after installing.
TEST_F(ServiceRequests, FirstStartsAreCountedInTheStore) {
    RXUtils::reset();
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setBoolForKey("_firstRun2", true);
    store.setBoolForKey("_firstRun", true);
    store.flush();
    RXUtils::start("", 588);
    EXPECT_TRUE(RXUtils::isFirstRunAfterInstall());
    // Reloading replaces the values in memory with those in the file, so the check fails if the
    // start did not flush.
    store.reload();
    EXPECT_FALSE(store.getBoolForKey("_firstRun2", true));

    RXUtils::reset();
    RXUtils::start("", 588);
    EXPECT_FALSE(RXUtils::isFirstRunAfterInstall());
    store.reload();  // flushed
    EXPECT_FALSE(store.getBoolForKey("_firstRun", true));
}

// Only the exact answer "Y" switches to the new rule. For anything else the key is not even
// created, so the store keeps no trace of the attempt.
TEST_F(ServiceRequests, NativeVersionIsKeptOnlyForAPlainYes) {
    eng::UserDefault& store = eng::UserDefault::getInstance();
    for (const char* answer : {"y", "Y ", "", "YES", "N"}) {
        JavaPeer::setAnswer(136, answer);
        RXUtils::setTovakNativeAndroidVersion(2);
        EXPECT_FALSE(store.hasKey("IsNewTovakAndroidNativeVersion")) << answer;
        EXPECT_FALSE(RXUtils::isUseNewAndroidAdRule()) << answer;
    }
    // Each of the five attempts asked again with the version as text; a refusal is not remembered.
    EXPECT_EQ(textsOf(136), std::vector<std::string>(5, "2"));

    JavaPeer::setAnswer(136, "Y");
    RXUtils::setTovakNativeAndroidVersion(2);
    EXPECT_TRUE(RXUtils::isUseNewAndroidAdRule());
    // Stored, not flushed: it reaches the file with the next flush.
    EXPECT_TRUE(store.hasPendingChanges());
    // Throws away the unflushed value and so shows that the rule is read from the store, not from
    // a copy kept elsewhere.
    store.reload();
    EXPECT_FALSE(RXUtils::isUseNewAndroidAdRule());
}

// The services do not agree on what yes means. The "Y" queries take nothing but that one letter.
// The back key also accepts "1 handled", a text that goes on after the 1. More games is on unless
// the answer is exactly "0", so an empty answer or "00" leaves it enabled.
TEST_F(ServiceRequests, QueriesCompareTheAnswerExactly) {
    struct Case {
        int action;
        const char* answer;
        std::function<bool()> ask;
        bool expected;
    } cases[] = {
        {36, "Y", [] { return RXUtils::isAdsVisible(); }, true},
        {36, "y", [] { return RXUtils::isAdsVisible(); }, false},
        {36, "Y ", [] { return RXUtils::isAdsVisible(); }, false},
        {57, "Y", [] { return RXUtils::isAdsReallyVisible(); }, true},
        {57, "", [] { return RXUtils::isAdsReallyVisible(); }, false},
        {64, "Y", [] { return RXUtils::isNetworkAvailable(); }, true},
        {64, "N", [] { return RXUtils::isNetworkAvailable(); }, false},
        {32, "1", [] { return RXUtils::backPressed(); }, true},
        {32, "1 handled", [] { return RXUtils::backPressed(); }, true},
        {32, "0", [] { return RXUtils::backPressed(); }, false},
        {32, "", [] { return RXUtils::backPressed(); }, false},
        {79, "", [] { return RXUtils::isMoreGameEnabled(); }, true},
        {79, "1", [] { return RXUtils::isMoreGameEnabled(); }, true},
        {79, "00", [] { return RXUtils::isMoreGameEnabled(); }, true},
        {79, "0", [] { return RXUtils::isMoreGameEnabled(); }, false},
    };
    for (const Case& c : cases) {
        JavaPeer::setAnswer(c.action, c.answer);
        EXPECT_EQ(c.ask(), c.expected) << c.action << " \"" << c.answer << "\"";
    }
    JavaPeer::setAnswer(40, "/sdcard/tmp");
    EXPECT_EQ(RXUtils::getTemporaryFolderPath(), "/sdcard/tmp");
    // All of these must go out as queries, since the answer is needed before the call returns.
    for (const PeerRequest& r : requests()) EXPECT_EQ(r.kind, PeerRequest::Query);
}

// Numbers are cut to whole pixels before the division by 1.5: 481.9 becomes 481 and gives 320.67.
// A number that is not finite or too large for an int gives 0 for its own side only, so "{nan,75}"
// still yields a height of 50.
TEST_F(ServiceRequests, AdSizeIsReadInScreenPixelsAndGivenInDesignUnits) {
    struct Case {
        const char* answer;
        float w;
        float h;
    } cases[] = {
        {"{480,75}", 320, 50},
        {"{481.9,-3}", 320.666656f, -2},
        {"{12}", 0, 0},  // no comma: nothing read
        {"", 0, 0},
        {"junk", 0, 0},
        {"{nan,75}", 0, 50},
        {"{1e30,75}", 0, 50},
        {"{1e400,75}", 0, 50},
    };
    for (const Case& c : cases) {
        JavaPeer::setAnswer(102, c.answer);
        eng::Size size = RXUtils::getAdsSize('5');
        EXPECT_FLOAT_EQ(size.width, c.w) << c.answer;
        EXPECT_FLOAT_EQ(size.height, c.h) << c.answer;
    }
    // One query for each call, with the banner type as its text: the size is not kept, because the
    // banner can change.
    EXPECT_EQ(textsOf(102), std::vector<std::string>(std::size(cases), "5"));
}

// An empty or null answer is not kept, so the Java side may supply the name later. The first real
// one is kept for good: the channel is asked three times, twice in vain and once with success, and
// the changed answer afterwards is never fetched.
TEST_F(ServiceRequests, ChannelAndStoreNameAreAskedUntilTheyAreKnown) {
    EXPECT_EQ(RXUtils::getTovakChannel(), "");
    EXPECT_EQ(RXUtils::getTovakChannel(), "");
    JavaPeer::setAnswer(126, "HUAWEI");
    EXPECT_EQ(RXUtils::getTovakChannel(), "HUAWEI");
    JavaPeer::setAnswer(126, "OPPO");
    EXPECT_EQ(RXUtils::getTovakChannel(), "HUAWEI");
    EXPECT_EQ(textsOf(126).size(), 3u);

    // A null answer reads as an empty text and leads to another query, just as an empty one does.
    JavaPeer::setNullAnswer(78);
    EXPECT_EQ(RXUtils::getPlatformStoreName(), "");
    JavaPeer::setAnswer(78, "store");
    EXPECT_EQ(RXUtils::getPlatformStoreName(), "store");
    EXPECT_EQ(RXUtils::getPlatformStoreName(), "store");
    EXPECT_EQ(textsOf(78).size(), 2u);
}

// The type starts out empty, as the Java side has no answer yet. Keeping "false" from that moment
// would make a small screen look large for the rest of the run, so each call asks again until a
// type arrives.
TEST_F(ServiceRequests, DeviceFactsWaitForTheDeviceType) {
    // Still unknown: nothing derived from it is kept.
    EXPECT_FALSE(RXUtils::isIPhone5());
    EXPECT_FALSE(RXUtils::isLowPerformanceDevice());
    EXPECT_FALSE(RXUtils::isIosLowPerformanceDevice());
    JavaPeer::setAnswer(33, "iPhone5");
    EXPECT_TRUE(RXUtils::isIPhone5());
    EXPECT_TRUE(RXUtils::isSmallScreen());
    EXPECT_FALSE(RXUtils::isLowPerformanceDevice());
    EXPECT_FALSE(RXUtils::isIosLowPerformanceDevice());
    EXPECT_EQ(RXUtils::getDeviceType(), "iPhone5");
    EXPECT_EQ(textsOf(33).size(), 4u);  // three empty answers, then the type, kept

    struct Case {
        const char* type;
        bool small;
        bool low;
        bool iosLow;
    } cases[] = {
        {"iPhone", true, true, true},
        {"iPad1", false, false, true},
        {"Android 13", false, true, false},
        {"android", false, false, false},
        {"Pixel", false, false, false},
    };
    // The comparison is by exact text and case: "Android 13" counts as slow, "android" does not.
    // "iPad1" is slow only by the rule for iOS, so the two slow checks cannot replace each other.
    for (const Case& c : cases) {
        // The type is kept once it is known, so without the reset each case would still see the
        // type of the one before.
        RXUtils::reset();
        JavaPeer::setAnswer(33, c.type);
        EXPECT_EQ(RXUtils::isSmallScreen(), c.small) << c.type;
        EXPECT_EQ(RXUtils::isLowPerformanceDevice(), c.low) << c.type;
        EXPECT_EQ(RXUtils::isIosLowPerformanceDevice(), c.iosLow) << c.type;
        EXPECT_FALSE(RXUtils::isIPhone5()) << c.type;
    }
    // Read while the last type of the table is still in force; none of the three depends on an
    // answer set by this test.
    EXPECT_EQ(RXUtils::getDeviceOSVersion(), 0.0f);
    EXPECT_TRUE(RXUtils::isIosRetina());
    EXPECT_EQ(RXUtils::getIOSDisplayScaleTimes(), 1);
}

}  // namespace
