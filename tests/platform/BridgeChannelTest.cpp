/*
 * Checks the message channel between RXUtils and the Java side in both directions. Requests go out
 * as plain, callback or query calls and are recorded by JavaPeer; callbacks come back through a
 * queue that pump empties. Built-in actions, and tag 15, take effect during the pump, while an
 * ordinary answer waits in a single pending slot for the next frame and then goes to the one
 * registered listener. Listeners are reference counted, the bridge holding its own reference from
 * registration until delivery or replacement.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "BridgeTest.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/image/Image.h"
#include "engine/jni/Jni.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "platform/RXUtils.h"

using host::JavaPeer;
using host::PeerRequest;

namespace {

class BridgeChannel : public BridgeTest {
protected:
    // A listener only this test holds on to, registered by a request with a
    // callback of its own.
    Listener* listen(int action = 30, int tag = 9001) {
        // The new listener starts with the test's reference and registration adds the bridge's,
        // making two. The caller must release its own, and registering again displaces whichever
        // listener was there.
        auto* l = new Listener();
        RXUtils::callaction_void_callback(action, tag, "ask", l, rxCallbackSelector(&Listener::onAnswer));
        return l;
    }

    // Notifications seen by name, with their text payload.
    void observe(const std::string& name) {
        // The payload arrives as a general object, so it is cast and checked. A payload of another
        // type is recorded as "<no string>", which fails a comparison clearly where a null pointer
        // would crash.
        eng::NotificationCenter::getInstance().addObserver(nullptr, name, [this, name](eng::Ref* object) {
            auto* s = dynamic_cast<eng::String*>(object);
            posted.emplace_back(name, s ? s->text() : std::string("<no string>"));
        });
    }

    std::vector<std::pair<std::string, std::string>> posted;
};

TEST_F(BridgeChannel, RequestsReachJavaWithKindActionTagAndText) {
    RXUtils::callaction_void(13, "plain");
    RXUtils::callaction_void_callback(3, 77, "with answer", nullptr, nullptr);
    JavaPeer::setAnswer(33, "Pixel");
    EXPECT_EQ(RXUtils::callaction_retstr(33, "query"), "Pixel");

    // Requests are kept in call order across all three kinds. Plain requests and queries take no
    // tag, so 0 is recorded for them.
    std::vector<PeerRequest> expected = {
        {PeerRequest::Void, 13, 0, "plain", false},
        {PeerRequest::Callback, 3, 77, "with answer", false},
        {PeerRequest::Query, 33, 0, "query", false},
    };
    EXPECT_EQ(requests(), expected);
}

TEST_F(BridgeChannel, RequestsAreLoggedOnTheAndroidLogQueriesAreNot) {
    RXUtils::callaction_void(13, "");
    RXUtils::callaction_void_callback(3, 1, "", nullptr, nullptr);
    RXUtils::callaction_retstr(33, "");
    // Three calls but two lines, as the query writes none. This must be an ASSERT because the
    // entries are indexed right below.
    ASSERT_EQ(androidLog.size(), 2u);
    EXPECT_EQ(androidLog[0].priority, ANDROID_LOG_DEBUG);
    EXPECT_EQ(androidLog[0].tag, "RXUtils");
    EXPECT_EQ(androidLog[0].text, "callaction_void: callaction_void actiontype 13");
    EXPECT_EQ(androidLog[1].priority, ANDROID_LOG_DEBUG);
    EXPECT_EQ(androidLog[1].tag, "RXUtils");
    EXPECT_EQ(androidLog[1].text, "callaction_void_callback: callaction_void_callback actiontype 3");
}

TEST_F(BridgeChannel, NullTextsTravelAsEmptyTexts) {
    RXUtils::callaction_void(13, nullptr);
    RXUtils::callaction_void_callback(3, 1, nullptr, nullptr, nullptr);
    RXUtils::callaction_retstr(33, nullptr);
    auto r = requests();
    ASSERT_EQ(r.size(), 3u);
    for (const PeerRequest& q : r) {
        // Checked apart from the text, since a null that arrived as null could otherwise pass for
        // an empty string.
        EXPECT_FALSE(q.textIsNull) << q.action;
        EXPECT_EQ(q.text, "") << q.action;
    }
}

TEST_F(BridgeChannel, TextsKeepEveryCharacter) {
    // Mixes three-byte and four-byte UTF-8 sequences with ASCII separators. The four-byte one is
    // the hard case: JNI's own string calls use a modified UTF-8 that encodes such characters
    // differently, so a plain pass-through would not keep it.
    const std::string text = "\xE5\xAE\xA2\xE6\x9C\x8D|a\xF0\x9F\x98\x80,b";
    RXUtils::callaction_void(1, text.c_str());
    JavaPeer::setAnswer(40, text);
    EXPECT_EQ(RXUtils::callaction_retstr(40, text.c_str()), text);
    auto r = requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].text, text);
    EXPECT_EQ(r[1].text, text);
}

TEST_F(BridgeChannel, InterstitialIsDroppedSilentlyWhileAdsAreDisabled) {
    RXUtils::setAdsDisabled(true);
    RXUtils::callaction_void(31, "0");
    EXPECT_TRUE(requests().empty());
    // The drop happens before the log line is written, so a suppressed request leaves no trace on
    // either side.
    EXPECT_TRUE(androidLog.empty());
    // Only the plain request of 31 is dropped.
    RXUtils::callaction_void_callback(31, 5, "0", nullptr, nullptr);
    RXUtils::callaction_void(13, "");
    EXPECT_EQ(requests().size(), 2u);

    RXUtils::setAdsDisabled(false);
    RXUtils::callaction_void(31, "0");
    // The callback request and the one sent after re-enabling; the first, dropped one is missing.
    EXPECT_EQ(textsOf(31).size(), 2u);
}

TEST_F(BridgeChannel, NullOrFailingAnswersGiveEmptyTexts) {
    JavaPeer::setNullAnswer(126);
    EXPECT_EQ(RXUtils::callaction_retstr(126, ""), "");
    EXPECT_TRUE(logged("no answer to query 126"));

    // Emptied between stages so that the matches below can only come from the fault just set up.
    log.lines.clear();
    JavaPeer::setFault(33, true);
    EXPECT_EQ(RXUtils::callaction_retstr(33, ""), "");
    // A Java exception left pending would make most later JNI calls invalid, so the bridge has to
    // clear it before returning.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logged("IllegalStateException"));

    log.lines.clear();
    JavaPeer::setFault(13, true);
    RXUtils::callaction_void(13, "");
    RXUtils::callaction_void_callback(13, 1, "", nullptr, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logged("RXUtils::callaction_void:"));
    EXPECT_TRUE(logged("RXUtils::callaction_void_callback:"));

    // The channel still works afterwards.
    JavaPeer::setAnswer(64, "Y");
    EXPECT_EQ(RXUtils::callaction_retstr(64, ""), "Y");
}

TEST_F(BridgeChannel, WithoutAJavaSideRequestsDoNothingAndQueriesAnswerEmpty) {
    JavaPeer::setAnswer(79, "0");  // would disable more games if it were asked
    JavaVM* vm = eng::Jni::getJavaVM();
    // The pointer is saved first and put back before the final checks, as the VM is shared by the
    // whole process.
    eng::Jni::setJavaVM(nullptr);
    RXUtils::callaction_void(13, "");
    EXPECT_EQ(RXUtils::callaction_retstr(126, ""), "");
    // An empty answer falls to a different side for each query: more games stay enabled, while the
    // network counts as unavailable.
    EXPECT_TRUE(RXUtils::isMoreGameEnabled());
    EXPECT_FALSE(RXUtils::isNetworkAvailable());
    EXPECT_EQ(RXUtils::getTovakChannel(), "");
    eng::Jni::setJavaVM(vm);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(logged("no Java VM"));
}

TEST_F(BridgeChannel, JavaAsksWhetherAdsAreSwitchedOff) {
    // Action 39 reports the ads flag as "0" or "1"; the other actions tried here, 38 and 0, get an
    // empty text.
    EXPECT_EQ(JavaPeer::askNative(39), "0");
    EXPECT_EQ(JavaPeer::askNative(38), "");
    RXUtils::setAdsDisabled(true);
    EXPECT_EQ(JavaPeer::askNative(39), "1");
    EXPECT_EQ(JavaPeer::askNative(0), "");
}

TEST_F(BridgeChannel, NotificationsFromJavaArePostedAtOnce) {
    observe("done");
    // Watches the empty name too, so that ",done" would be caught if it were posted with nothing
    // before the comma.
    observe("");
    // The value splits at its first comma into name and payload: "done,a,b" posts "done" with
    // "a,b". An empty payload is allowed, but a missing comma or an empty name posts nothing.
    struct Case {
        const char* value;
        bool posts;
        const char* payload;
    } cases[] = {
        {"done,7", true, "7"},
        {"done,", true, ""},
        {"done,a,b", true, "a,b"},
        {"done", false, ""},
        {",done", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        posted.clear();
        JavaPeer::post(4, c.value, 56);
        // pump returns how many callbacks it delivered, so it is 1 even for values that post
        // nothing.
        EXPECT_EQ(JavaPeer::pump(), 1);
        if (c.posts) {
            ASSERT_EQ(posted.size(), 1u) << c.value;
            EXPECT_EQ(posted[0].first, "done") << c.value;
            EXPECT_EQ(posted[0].second, c.payload) << c.value;
        } else {
            EXPECT_TRUE(posted.empty()) << c.value;
        }
    }
    EXPECT_FALSE(RXUtils::hasPendingCallback());
}

TEST_F(BridgeChannel, TexturePurgeTagReadsNothingElse) {
    eng::TextureCache& cache = eng::TextureCache::getInstance();
    cache.removeAllTextures();
    eng::Image* image = eng::Image::createWithSize(2, 2);
    ASSERT_NE(image, nullptr);
    eng::RefGuard keepImage(image);  // across the frames
    eng::Texture* held = cache.addImage(image, "held");
    ASSERT_NE(held, nullptr);
    // The extra reference marks this texture as in use, so the purge must spare it. "unused" is
    // held by the cache alone and must go.
    held->retain();
    observe("done");
    Listener* l = listen();
    // Each alone: the tag decides before an action that would notify or end.
    for (int action : {56, 16}) {
        SCOPED_TRACE(action);
        // Added anew in each round because the purge of the previous one removed it.
        ASSERT_NE(cache.addImage(image, "unused"), nullptr);
        // With another tag, 56 would post "done" with "7" and 16 would end the director. Tag 15
        // must win over both.
        JavaPeer::post(15, "done,7", action);
        EXPECT_EQ(JavaPeer::pump(), 1);
        EXPECT_EQ(cache.size(), 1u);
        EXPECT_EQ(cache.textureForKey("held"), held);
        // Running frames gives an answer wrongly left pending the chance to show up in the
        // listener.
        frames(2);
        EXPECT_TRUE(posted.empty());
        EXPECT_FALSE(eng::Director::getInstance().hasEnded());
        EXPECT_FALSE(RXUtils::hasPendingCallback());
        EXPECT_TRUE(l->answers.empty());
    }
    l->release();
    held->release();
    cache.removeAllTextures();
}

TEST_F(BridgeChannel, BuiltInActionsAreHandledAndReachNoListener) {
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.playBackgroundMusic("bg.mp3", true);
    unsigned effect = audio.playEffect("fx.mp3", true);
    Listener* l = listen();

    JavaPeer::post(1, "", 54);
    JavaPeer::pump();
    EXPECT_EQ(audio.getMusicState(), eng::AudioEngine::MusicState::Paused);
    EXPECT_TRUE(audio.findEffect(effect)->paused);

    JavaPeer::post(1, "", 55);
    JavaPeer::pump();
    EXPECT_EQ(audio.getMusicState(), eng::AudioEngine::MusicState::Playing);
    EXPECT_FALSE(audio.findEffect(effect)->paused);

    JavaPeer::post(1, "", 16);
    JavaPeer::pump();
    // The director has ended straight after the pump, with no frame run in between.
    EXPECT_TRUE(eng::Director::getInstance().hasEnded());
    // No frame runs in this test, so this check, more than the empty answers, shows that nothing
    // was queued for the listener.
    EXPECT_FALSE(RXUtils::hasPendingCallback());
    EXPECT_TRUE(l->answers.empty());
    l->release();
}

TEST_F(BridgeChannel, AnswerIsDeliveredOnTheNextFrameOnce) {
    Listener* l = listen(30, 9001);
    JavaPeer::post(9001, "/tmp/photo.png", 30);
    JavaPeer::pump();
    // The pump only schedules the delivery; the listener hears nothing until a frame runs.
    EXPECT_TRUE(l->answers.empty());
    EXPECT_TRUE(RXUtils::hasPendingCallback());
    EXPECT_TRUE(logged("pemo rx_callback_tag = 9001 rx_callback_action=30"));
    EXPECT_TRUE(logged("pemo last_callback_target last_callback_selector的判断"));
    EXPECT_TRUE(logged("pemo last_callback_target last_callback_selector定时执行"));

    frames(1);
    ASSERT_EQ(l->answers.size(), 1u);
    EXPECT_EQ(l->answers[0], std::make_pair(9001, std::string("/tmp/photo.png")));
    EXPECT_FALSE(RXUtils::hasPendingCallback());
    // Further frames show that the delivery fires once and does not repeat.
    frames(3);
    EXPECT_EQ(l->answers.size(), 1u);
    l->release();
}

TEST_F(BridgeChannel, TwoAnswersBeforeTheFrameGiveOneDeliveryOfTheLater) {
    Listener* l = listen();
    JavaPeer::post(1, "first", 3);
    JavaPeer::post(2, "second", 3);
    JavaPeer::pump();
    // Two frames, so that a second delivery would have had time to appear. The later answer
    // replaces both tag and text of the earlier one in the single slot.
    frames(2);
    ASSERT_EQ(l->answers.size(), 1u);
    EXPECT_EQ(l->answers[0], std::make_pair(2, std::string("second")));
    l->release();
}

TEST_F(BridgeChannel, BuiltInCallbacksLeaveAPendingAnswerAlone) {
    Listener* l = listen();
    JavaPeer::post(9001, "the answer", 30);
    // All four follow the answer in the same pump. Had any of them stored its tag and text like an
    // ordinary answer, the listener would get, for example, 5 and "note,x".
    JavaPeer::post(3, "", 54);
    JavaPeer::post(4, "", 76);
    JavaPeer::post(5, "note,x", 56);
    JavaPeer::post(15, "", 0);
    JavaPeer::pump();
    frames(1);
    ASSERT_EQ(l->answers.size(), 1u);
    EXPECT_EQ(l->answers[0], std::make_pair(9001, std::string("the answer")));
    l->release();
}

TEST_F(BridgeChannel, AnswerAfterShowMessageIsLoggedAndDropped) {
    Listener* l = listen();
    EXPECT_EQ(l->referenceCount(), 2u);
    // Showing a message registers no listener in place of the old one, so its answer has nobody to
    // go to.
    RXUtils::showMessage("hello");
    EXPECT_EQ(l->referenceCount(), 1u);  // unregistered and let go
    JavaPeer::post(-1, "ok", 7);
    JavaPeer::pump();
    EXPECT_FALSE(RXUtils::hasPendingCallback());
    EXPECT_TRUE(logged("pemo rx_callback_tag = -1 rx_callback_action=7"));
    // This text belongs to the log line written when a delivery is scheduled, so its absence
    // confirms that the answer was dropped.
    EXPECT_FALSE(logged("定时执行"));
    frames(2);
    EXPECT_TRUE(l->answers.empty());
    l->release();
}

TEST_F(BridgeChannel, ListenerIsHeldUntilItHasItsAnswer) {
    Listener* l = listen();
    l->release();  // the bridge's reference is the only one now
    JavaPeer::post(9001, "kept alive", 30);
    JavaPeer::pump();
    std::vector<std::pair<int, std::string>> seen;
    // Copies the answers out during the call, because the bridge drops the last reference after
    // delivery and l must not be touched once the frame has run.
    l->then = [&seen, l](int, const char*) { seen = l->answers; };
    frames(1);  // delivered, then freed
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, "kept alive");

    // A later stray answer finds no listener.
    JavaPeer::post(9001, "stray", 30);
    JavaPeer::pump();
    frames(1);
    EXPECT_FALSE(RXUtils::hasPendingCallback());
}

TEST_F(BridgeChannel, ReplacedListenerIsReleasedAndTheNewOneAnswered) {
    Listener* first = listen(3, 1);
    Listener* second = listen(3, 2);
    EXPECT_EQ(first->referenceCount(), 1u);
    EXPECT_EQ(second->referenceCount(), 2u);
    JavaPeer::post(2, "to the second", 3);
    JavaPeer::pump();
    frames(1);
    EXPECT_TRUE(first->answers.empty());
    ASSERT_EQ(second->answers.size(), 1u);
    // Delivery gives back the bridge's reference, leaving the test's own.
    EXPECT_EQ(second->referenceCount(), 1u);
    first->release();
    second->release();
}

TEST_F(BridgeChannel, ListenerMaySendANewRequestAnsweredAtOnce) {
    Listener* l = listen(3, 1);
    // With true the reply arrives inside the request call itself, so the second answer is stored
    // while the first is still being delivered.
    JavaPeer::setReply(47, "replayed", true);
    std::string readAfter;
    l->then = [&](int tag, const char* value) {
        // The second answer runs this function again with tag 2; without the return it would send
        // requests without end.
        if (tag != 1) return;
        RXUtils::callaction_void_callback(47, 2, "again", l, rxCallbackSelector(&Listener::onAnswer));
        // The nested reply has already filled the pending slot here, so the text passed to a
        // listener must not live in that slot.
        readAfter = value;  // still the first answer's text
    };
    JavaPeer::post(1, "first answer", 3);
    JavaPeer::pump();
    frames(1);
    EXPECT_EQ(readAfter, "first answer");
    // The new answer has to survive the cleanup after the first delivery, and so does the
    // listener's new registration.
    EXPECT_TRUE(RXUtils::hasPendingCallback());
    frames(1);
    ASSERT_EQ(l->answers.size(), 2u);
    EXPECT_EQ(l->answers[1], std::make_pair(2, std::string("replayed")));
    l->release();
}

TEST_F(BridgeChannel, PeerRepliesWithTheRequestsTagAtTheNextPump) {
    JavaPeer::setReply(30, "/tmp/camera.jpg", false);
    Listener* l = listen(30, 9001);
    // With false the reply waits in the peer's queue, and a frame alone does not empty it.
    frames(1);
    EXPECT_TRUE(l->answers.empty());
    EXPECT_EQ(JavaPeer::pump(), 1);
    frames(1);
    ASSERT_EQ(l->answers.size(), 1u);
    EXPECT_EQ(l->answers[0], std::make_pair(9001, std::string("/tmp/camera.jpg")));
    l->release();
}

TEST_F(BridgeChannel, AnswerWithoutAnyListenerIsDropped) {
    JavaPeer::post(8, "nobody asked", 3);
    JavaPeer::pump();
    EXPECT_FALSE(RXUtils::hasPendingCallback());
    EXPECT_TRUE(logged("has no listener"));
    // A frame with nothing pending and no listener must pass without effect.
    frames(1);
}

TEST_F(BridgeChannel, PeerDeliversOnlyOnTheRenderThread) {
    JavaPeer::post(8, "x", 3);
    EXPECT_EQ(JavaPeer::pendingCallbacks(), 1);
    EXPECT_EQ(JavaPeer::pump(), 1);
    int fromOther = 0;
    std::thread t([&] { fromOther = JavaPeer::pump(); });
    // Joining first makes it valid to read fromOther. The queue is empty by now, so -1 tells a
    // refused thread apart from a pump that found nothing to deliver.
    t.join();
    EXPECT_EQ(fromOther, -1);
}

}  // namespace
