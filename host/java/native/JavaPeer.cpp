/*
 * Drives the Java peer through static Java methods, looked up by name and signature for each
 * operation. The small call helpers make the JNI call and check for an exception straight after
 * it. A missing method or a Java exception ends the process, so the operations have no error
 * result to pass on; pump() is the exception and reports a refused call as -1.
 */
#include "host/java/native/JavaPeer.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/jni/Jni.h"
#include "host/java/JavaClasses.h"

namespace host {

namespace {

// A failed control call means the peer is not what this program was built
// with; nothing sensible can follow, so it stops loudly.
eng::JavaStaticMethod method(const char* cls, const char* name, const char* signature) {
    eng::JavaStaticMethod m = eng::Jni::findStaticMethod(cls, name, signature);
    if (!m) {
        eng::engineLog("JavaPeer: %s.%s%s missing", cls, name, signature);
        std::abort();
    }
    return m;
}

eng::JavaStaticMethod peer(const char* name, const char* signature) {
    return method(javaclasses::kBridgePeer, name, signature);
}

// Has to follow each Java call directly, because most JNI functions may not be called while an
// exception is pending.
void check(JNIEnv* env, const char* what) {
    if (eng::Jni::clearException(env, what)) {
        eng::engineLog("JavaPeer: %s failed", what);
        std::abort();
    }
}

// The arguments pass through C varargs, which check nothing against the signature. Callers
// therefore cast each one to its JNI type: jint for I, jboolean for Z, jstring for a string.
template <class... Args>
void callVoid(const eng::JavaStaticMethod& m, const char* what, Args... args) {
    m.env()->CallStaticVoidMethod(m.cls(), m.method(), args...);
    check(m.env(), what);
}

template <class... Args>
int callInt(const eng::JavaStaticMethod& m, const char* what, Args... args) {
    jint r = m.env()->CallStaticIntMethod(m.cls(), m.method(), args...);
    check(m.env(), what);
    return r;
}

template <class... Args>
std::string callString(const eng::JavaStaticMethod& m, const char* what, Args... args) {
    auto r = static_cast<jstring>(m.env()->CallStaticObjectMethod(m.cls(), m.method(), args...));
    // Comes before r is used, since the result means nothing once the Java method has thrown.
    check(m.env(), what);
    eng::JavaLocalRef ref(m.env(), r);
    return eng::Jni::toString(m.env(), r);
}

// A Java string argument that is deleted with the scope.
class Arg {
public:
    // Null text stays a null Java string, which is how a null path or value gets to the peer.
    Arg(JNIEnv* env, const char* text) : env_(env), s_(text ? eng::Jni::newString(env, text) : nullptr) {}
    ~Arg() {
        if (s_) env_->DeleteLocalRef(s_);
    }
    // Two copies would delete the same local reference twice.
    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;
    operator jstring() const { return s_; }

private:
    JNIEnv* env_;
    jstring s_;
};

}  // namespace

void JavaPeer::reset() {
    // The peer and the host activity each have their own reset, so both are called.
    callVoid(peer("reset", "()V"), "reset");
    callVoid(method(javaclasses::kHostActivity, "reset", "()V"), "activity reset");
}

void JavaPeer::setAnswer(int action, const std::string& answer) {
    auto m = peer("setAnswer", "(ILjava/lang/String;)V");
    Arg a(m.env(), answer.c_str());
    // The jstring cast is needed: without it the template would take the argument as an Arg, which
    // can be neither copied nor passed to JNI.
    callVoid(m, "setAnswer", jint(action), jstring(a));
}

// A call of its own, because the std::string that setAnswer() takes cannot be null.
void JavaPeer::setNullAnswer(int action) { callVoid(peer("setNullAnswer", "(I)V"), "setNullAnswer", jint(action)); }

void JavaPeer::clearAnswer(int action) { callVoid(peer("clearAnswer", "(I)V"), "clearAnswer", jint(action)); }

void JavaPeer::setFault(int action, bool on) {
    callVoid(peer("setFault", "(IZ)V"), "setFault", jint(action), jboolean(on ? JNI_TRUE : JNI_FALSE));
}

void JavaPeer::setReply(int action, const std::string& value, bool immediate) {
    auto m = peer("setReply", "(ILjava/lang/String;Z)V");
    Arg v(m.env(), value.c_str());
    callVoid(m, "setReply", jint(action), jstring(v), jboolean(immediate ? JNI_TRUE : JNI_FALSE));
}

void JavaPeer::clearReply(int action) { callVoid(peer("clearReply", "(I)V"), "clearReply", jint(action)); }

void JavaPeer::setShotTempPath(const char* path) {
    auto m = method(javaclasses::kHostActivity, "setShotTempPath", "(Ljava/lang/String;)V");
    Arg p(m.env(), path);
    callVoid(m, "setShotTempPath", jstring(p));
}

int JavaPeer::shotTempPathCalls() {
    return callInt(method(javaclasses::kHostActivity, "shotTempPathCalls", "()I"), "shotTempPathCalls");
}

void JavaPeer::post(int tag, const char* value, int action) {
    auto m = peer("post", "(ILjava/lang/String;I)V");
    Arg v(m.env(), value);
    callVoid(m, "post", jint(tag), jstring(v), jint(action));
}

int JavaPeer::pendingCallbacks() { return callInt(peer("pendingCallbacks", "()I"), "pendingCallbacks"); }

int JavaPeer::pump() {
    auto m = peer("pump", "()I");
    // Makes the call directly and not through callInt(), whose check would end the process on an
    // exception that is an expected answer here.
    jint n = m.env()->CallStaticIntMethod(m.cls(), m.method());
    if (eng::Jni::clearException(m.env(), "pump")) return -1;
    return n;
}

std::string JavaPeer::askNative(int action) {
    return callString(peer("askNative", "(I)Ljava/lang/String;"), "askNative", jint(action));
}

void JavaPeer::surfaceCreated(int width, int height) {
    callVoid(method(javaclasses::kRenderer, "onSurfaceCreated", "(II)V"), "onSurfaceCreated", jint(width),
             jint(height));
}

std::vector<PeerRequest> JavaPeer::requests() { return requests(0); }

std::vector<PeerRequest> JavaPeer::requests(int first) {
    // The methods are looked up once before the loop and reused for each record.
    auto count = peer("requestCount", "()I");
    auto kind = peer("requestKind", "(I)I");
    auto action = peer("requestAction", "(I)I");
    auto tag = peer("requestTag", "(I)I");
    auto text = peer("requestText", "(I)Ljava/lang/String;");
    auto isNull = peer("requestTextIsNull", "(I)Z");
    std::vector<PeerRequest> out;
    // The count is read once, so requests recorded after this point are left for a later call.
    const int n = callInt(count, "requestCount");
    // A negative first counts as 0, and one at or past the count gives an empty list. With 5
    // requests and first = 3, indices 3 and 4 are read.
    for (jint i = first < 0 ? 0 : first; i < n; ++i) {
        PeerRequest r;
        r.kind = callInt(kind, "requestKind", i);
        r.action = callInt(action, "requestAction", i);
        r.tag = callInt(tag, "requestTag", i);
        r.text = callString(text, "requestText", i);
        // Null needs its own flag because r.text cannot hold it.
        r.textIsNull = isNull.env()->CallStaticBooleanMethod(isNull.cls(), isNull.method(), i) == JNI_TRUE;
        // The value is stored before the check, but it cannot reach the caller after an exception,
        // as check() then ends the process.
        check(isNull.env(), "requestTextIsNull");
        out.push_back(std::move(r));
    }
    return out;
}

void JavaPeer::clearRecord() { callVoid(peer("clearRecord", "()V"), "clearRecord"); }

}  // namespace host
