/*
 * Numbered requests go out to static methods of one Java class, and Java's callbacks come back in
 * through javaCallback. Some callbacks are handled on the spot: a texture purge, a notification,
 * or the fixed actions of handleActionCallback. The others are parked in s_pending and a timer is
 * started; deliverPendingCallback later hands the parked one to the listener. There is one
 * listener and one pending slot for all requests, so a newer one replaces the older, and a
 * listener serves a single delivery.
 */
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/jni/Jni.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/AndroidLog.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/TextureCache.h"
#include "host/java/JavaClasses.h"
#include "platform/RXUtils.h"
#include "platform/RXUtilsTimer.h"

// Holds a reference of its own to the target, which deliverPendingCallback gives up after the
// call.
eng::Ref* RXUtils::s_listenerTarget = nullptr;
SEL_RXCallback RXUtils::s_listenerSelector = nullptr;
std::optional<RXUtils::PendingCallback> RXUtils::s_pending;
RXUtilsTimer* RXUtils::s_timer = nullptr;

namespace {

constexpr const char* kTag = "RXUtils";

// A Java string of the text that is deleted with the scope.
class JavaText {
public:
    JavaText(JNIEnv* env, const char* text) : env_(env), s_(eng::Jni::newString(env, text)) {}
    ~JavaText() {
        // JNI keeps local references until control returns to Java, so a long native loop of
        // requests would otherwise fill the reference table.
        if (s_) env_->DeleteLocalRef(s_);
    }
    JavaText(const JavaText&) = delete;
    JavaText& operator=(const JavaText&) = delete;
    jstring get() const { return s_; }

private:
    JNIEnv* env_;
    jstring s_;
};

}  // namespace

void RXUtils::callaction_void(int action, const char* text) {
    // Stopped here, ahead of any Java work, so the flag also covers callers that don't test it
    // themselves.
    if (action == 31 && s_adsDisabled) return;
    __android_log_print(ANDROID_LOG_DEBUG, kTag, "%s: %s %d", "callaction_void", "callaction_void actiontype",
                        action);
    eng::JavaStaticMethod m = eng::Jni::findStaticMethod(javaclasses::kBridge, "cpp_actionvoid",
                                                         "(ILjava/lang/String;)V");
    if (!m) return;
    JavaText s(m.env(), text);
    if (!s.get()) return;
    m.env()->CallStaticVoidMethod(m.cls(), m.method(), jint(action), s.get());
    // A Java exception left pending would make most later JNI calls invalid on this thread.
    eng::Jni::clearException(m.env(), "RXUtils::callaction_void");
}

void RXUtils::callaction_void_callback(int action, int tag, const char* text, eng::Ref* target,
                                       SEL_RXCallback selector) {
    __android_log_print(ANDROID_LOG_DEBUG, kTag, "%s: %s %d", "callaction_void_callback",
                        "callaction_void_callback actiontype", action);
    // Set before the Java call, because Java may answer while that call is still running. It stays
    // set if the request then fails.
    setListener(target, selector);
    eng::JavaStaticMethod m = eng::Jni::findStaticMethod(javaclasses::kBridge, "cpp_actionvoid_callback",
                                                         "(IILjava/lang/String;)V");
    if (!m) return;
    JavaText s(m.env(), text);
    if (!s.get()) return;
    m.env()->CallStaticVoidMethod(m.cls(), m.method(), jint(action), jint(tag), s.get());
    eng::Jni::clearException(m.env(), "RXUtils::callaction_void_callback");
}

std::string RXUtils::callaction_retstr(int action, const char* text) {
    eng::JavaStaticMethod m = eng::Jni::findStaticMethod(javaclasses::kBridge, "cpp_action_retstring",
                                                         "(ILjava/lang/String;)Ljava/lang/String;");
    if (!m) return {};
    JavaText s(m.env(), text);
    if (!s.get()) return {};
    auto answer = static_cast<jstring>(m.env()->CallStaticObjectMethod(m.cls(), m.method(), jint(action), s.get()));
    // The exception is dealt with before the answer is looked at. Each failure in this method
    // returns empty text, which a caller can't tell from an empty answer.
    if (eng::Jni::clearException(m.env(), "RXUtils::callaction_retstr")) return {};
    if (!answer) {
        eng::engineLog("RXUtils::callaction_retstr: no answer to query %d", action);
        return {};
    }
    // Owns the local reference from here on, so it is deleted after toString has built the
    // returned text.
    eng::JavaLocalRef answerRef(m.env(), answer);
    return eng::Jni::toString(m.env(), answer);
}

void RXUtils::setListener(eng::Ref* target, SEL_RXCallback selector) {
    eng::assignRetained(s_listenerTarget, target);
    s_listenerSelector = selector;
}

// Java's way to ask for native state: action 39 reads the ads-disabled flag, and other numbers get
// empty text.
std::string RXUtils::javaActionRetString(int action) {
    if (action == 39) return s_adsDisabled ? "1" : "0";
    return {};
}

void RXUtils::javaCallback(int tag, const std::string& value, int action) {
    // Tested before the action, so a callback with tag 15 purges textures and does nothing else.
    if (tag == 15) {
        eng::TextureCache::getInstance().removeUnusedTextures();
        return;
    }
    if (action == 56) {
        // Only the first comma splits: "score,10,20" posts the notification "score" with the
        // payload "10,20". An empty name is refused, an empty payload is not.
        std::size_t comma = value.find(',');
        if (comma == std::string::npos || comma == 0) return;
        eng::String* payload = eng::String::create(value.substr(comma + 1));
        eng::NotificationCenter::getInstance().postNotification(value.substr(0, comma), payload);
        return;
    }
    eng::engineLog("pemo rx_callback_tag = %d rx_callback_action=%d", tag, action);
    // The fixed actions end here and leave the listener and a waiting callback untouched.
    if (handleActionCallback(action)) return;
    eng::engineLog("pemo last_callback_target last_callback_selector的判断");
    if (!s_listenerTarget || !s_listenerSelector) {
        // Nothing could deliver an earlier one either: the latest callback wins.
        s_pending.reset();
        eng::engineLog("RXUtils: callback %d (tag %d) has no listener, dropped", action, tag);
        return;
    }
    // Overwrites a callback that has not been delivered yet. It is stored before the timer starts,
    // so there is something to deliver when the timer fires.
    s_pending = PendingCallback{tag, action, value};
    if (!s_timer) s_timer = new RXUtilsTimer();
    s_timer->start();
    eng::engineLog("pemo last_callback_target last_callback_selector定时执行");
}

bool RXUtils::handleActionCallback(int action) {
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    switch (action) {
        case 16:
            eng::Director::getInstance().end();
            return true;
        case 54:
            audio.pauseBackgroundMusic();
            audio.pauseAllEffects();
            return true;
        case 55:
            audio.resumeBackgroundMusic();
            audio.resumeAllEffects();
            return true;
        case 76:
            // In zero-volume mode the volume is what keeps muted sound silent, so it is raised
            // only for the kind whose mute flag is not 1.
            if (s_volume0Mute) {
                // The store, not this wrapper's cache: the player may have
                // changed a flag through the game's own audio wrapper.
                eng::UserDefault& store = eng::UserDefault::getInstance();
                if (store.getIntegerForKey("isBGMusicMute", 0) != 1) audio.setBackgroundMusicVolume(s_bgMusicVolume);
                if (store.getIntegerForKey("isEffectMute", 0) != 1) audio.setEffectsVolume(1.0f);
            } else {
                audio.resumeBackgroundMusic();
                audio.resumeAllEffects();
            }
            return true;
        default:
            return false;
    }
}

void RXUtils::deliverPendingCallback() {
    if (!s_pending) return;
    // Everything moves out first: the listener may send a new request, even
    // one answered at once, while it reads its text.
    PendingCallback callback = std::move(*s_pending);
    s_pending.reset();
    // The listener's reference moves into the local variable without a release. A listener that
    // registers a new request during its call therefore fills an empty slot and does not drop the
    // object that is still running.
    eng::Ref* target = std::exchange(s_listenerTarget, nullptr);
    SEL_RXCallback selector = std::exchange(s_listenerSelector, nullptr);
    if (!target || !selector) {
        eng::safeRelease(target);
        eng::engineLog("RXUtils: callback %d (tag %d) lost its listener, dropped", callback.action, callback.tag);
        return;
    }
    (target->*selector)(callback.tag, callback.value.c_str());
    // Must come after the call, since this may be the last reference to the object whose method
    // just ran.
    target->release();
}
