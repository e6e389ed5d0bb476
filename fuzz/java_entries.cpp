// The two natives the Java side calls, driven with any tag, action and
// text (null, lone surrogates, over-long) through a real Java VM: straight
// into the exported entries, through the Java peer's queue, and as an
// answer given inside the request. A listener that asked must hear the
// text as plain UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/jni/Jni.h"
#include "host/java/JavaClasses.h"
#include "host/java/native/JavaHost.h"
#include "host/java/native/JavaPeer.h"
#include "platform/BridgeNatives.h"
#include "platform/RXUtils.h"
#include "support/FuzzSupport.h"

namespace {

// A JNIEnv belongs to the thread it was fetched on, so each input must run on the thread that ran
// LLVMFuzzerInitialize.
JNIEnv* g_env = nullptr;
jclass g_bridge = nullptr;  // global reference

// The UTF-8 of UTF-16 units, a lone surrogate read as U+FFFD.
std::string utf8Of(const std::u16string& units) {
    std::string out;
    // A zero unit becomes one zero byte here, not the two-byte form of Java's modified UTF-8; the
    // comparison up to the first null in LLVMFuzzerTestOneInput relies on that.
    auto put = [&out](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // The size test comes before units[i + 1] is read, so a high surrogate at the very end
        // falls through to the lone case.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F
            // 98 80. The extra ++i steps over the low half.
            put(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (static_cast<char32_t>(units[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

// Strict check: refuses stray continuation bytes, cut-off sequences, over-long forms, surrogates
// and values past 0x10FFFF. Modified UTF-8 therefore fails on its C0 80 null and on its surrogates
// written as three bytes each.
bool isUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A
        // continuation byte in lead position gets 0 and is refused.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        // The shift keeps just the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Indexed by sequence length: the smallest value that needs that many bytes. C0 80 decodes
        // to 0, below 0x80, and so fails as over-long.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// The last request's listener: what it heard.
class Listener : public eng::Ref {
public:
    // Copies the text, so the checks after the ticks don't depend on how long the caller's pointer
    // lives. A null is kept apart from an empty string by its own marker.
    void onAnswer(int tag, const char* value) {
        ++calls;
        lastTag = tag;
        lastValue = value ? value : "(null)";
    }
    int calls = 0;
    int lastTag = 0;
    std::string lastValue;
};

// Count only sizes the range the route is drawn from; no input selects it.
enum class Route { Direct, Null, Peer, Immediate, Count };

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    // The VM must run before the natives can be registered, and both before FindClass. With
    // -Xcheck:jni the VM also checks the JNI calls made here and in the bridge.
    if (!host::JavaHost::start({"-Xcheck:jni"}) || !registerBridgeNatives()) {
        fuzzing::fail(__FILE__, __LINE__, "the Java VM or the bridge natives did not start");
    }
    g_env = eng::Jni::getEnv();
    jclass local = g_env->FindClass(javaclasses::kBridge);
    if (!local) fuzzing::fail(__FILE__, __LINE__, "no bridge class");
    // The class is used by every later input, so it is held by a global reference; the local one
    // is dropped at once.
    g_bridge = static_cast<jclass>(g_env->NewGlobalRef(local));
    g_env->DeleteLocalRef(local);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    // The order of the Consume calls is the input format: changing it gives saved inputs another
    // meaning. The text is whatever the numbers leave over.
    FuzzedDataProvider in(data, size);
    const auto route = static_cast<Route>(in.ConsumeIntegralInRange<int>(0, static_cast<int>(Route::Count) - 1));
    const bool listen = in.ConsumeBool();
    // One input in sixteen carries a text of a quarter million characters.
    const bool overLong = in.ConsumeIntegral<std::uint8_t>() >= 0xF0;
    const int tag = in.ConsumeIntegral<int>();
    const int action = in.ConsumeIntegral<int>();
    const int query = in.ConsumeIntegral<int>();
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    std::u16string units;
    // Two bytes make one unit, low byte first: 41 00 is 'A'. An odd last byte is dropped. Only the
    // Direct route uses these units; Peer and Immediate take the raw bytes.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    if (overLong) {
        // Well past anything the bridge's own texts hold.
        const std::u16string once = units.empty() ? u"\u00e9x" : units;
        while (units.size() < (1u << 18)) units += once;
    }

    JNIEnv* env = g_env;
    // No Java caller returns between inputs to free local references, so each input has its own
    // frame, popped at the end.
    if (env->PushLocalFrame(16) != 0) fuzzing::fail(__FILE__, __LINE__, "no local frame");
    host::JavaPeer::reset();
    RXUtils::reset();
    eng::Director& director = eng::Director::getInstance();

    auto* listener = new Listener();
    if (listen) {
        // The reply has to be in place before the request, since on this route the answer comes
        // while the request is still being made.
        if (route == Route::Immediate) host::JavaPeer::setReply(action, bytes, true);
        RXUtils::callaction_void_callback(action, tag, "fuzz", listener,
                                          rxCallbackSelector(&Listener::onAnswer));
    }
    std::string expected;
    bool knowExpected = false;
    switch (route) {
        case Route::Direct: {
            // The length is passed explicitly, so null units and lone surrogates reach the Java
            // string intact.
            jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
            if (!text) fuzzing::fail(__FILE__, __LINE__, "NewString failed");
            Java_rx_utils_RXUtils_cppcallback(env, g_bridge, tag, text, action);
            expected = utf8Of(units);
            knowExpected = true;
            break;
        }
        case Route::Null:
            Java_rx_utils_RXUtils_cppcallback(env, g_bridge, tag, nullptr, action);
            // The expected text stays empty: a listener must hear an empty string for a null
            // jstring, and the "(null)" marker would fail the comparison.
            knowExpected = true;
            break;
        case Route::Peer:
            // Raw bytes, valid UTF-8 or not, as a Java string the peer holds.
            host::JavaPeer::post(tag, bytes.c_str(), action);
            // Exactly the one message just posted is handled. The expected text stays unknown on
            // this route, so the answer is only tested for being valid UTF-8.
            FUZZ_CHECK(host::JavaPeer::pump() == 1);
            break;
        case Route::Immediate:
        case Route::Count:
            break;
    }
    // Checked before more JNI work, as most JNI calls are not allowed while an exception is
    // pending.
    FUZZ_CHECK(!env->ExceptionCheck());
    // The answer gets up to three frames to reach the listener, fewer if the director ends.
    for (int i = 0; i < 3 && !director.hasEnded(); ++i) director.tick(1.f / 60.f);
    // Silence is accepted, because without a request there is nothing to hear; a second call for
    // one request is not.
    if (listener->calls > 0) {
        FUZZ_CHECK(listener->calls == 1);
        FUZZ_CHECK(isUtf8(listener->lastValue));
        if (knowExpected && route != Route::Immediate) {
            FUZZ_CHECK(listener->lastTag == tag);
            // The listener reads a C string: the text up to its first null.
            FUZZ_CHECK(listener->lastValue == expected.substr(0, expected.find('\0')));
        }
    }
    // After those frames no request may still be waiting, unless the director ended before it
    // could be served.
    FUZZ_CHECK(!RXUtils::hasPendingCallback() || director.hasEnded());

    jstring answer = Java_rx_utils_RXUtils_javaActionRetString(env, g_bridge, query);
    FUZZ_CHECK(answer != nullptr);
    FUZZ_CHECK(isUtf8(eng::Jni::toString(env, answer)));
    // The same query goes through the peer as well, so both ways of asking must give valid UTF-8.
    FUZZ_CHECK(isUtf8(host::JavaPeer::askNative(query)));
    FUZZ_CHECK(!env->ExceptionCheck());

    listener->release();
    RXUtils::reset();
    fuzzing::resetDirector();
    env->PopLocalFrame(nullptr);
    fuzzing::endInput();
    return 0;
}
