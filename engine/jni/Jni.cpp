/*
 * Gives native code a JNIEnv for the current thread, looks up static Java methods and converts
 * strings both ways. The VM pointer is stored once through setJavaVM and must be there before
 * getEnv can succeed; lookups go through getEnv. Java exceptions raised by these calls are cleared
 * and, in most places, logged through clearException, so failure reaches the caller as an empty or
 * null result. A found method carries a local reference to its class, so it belongs to the thread
 * that looked it up.
 */
#include "engine/jni/Jni.h"

#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/jni/ModifiedUtf8.h"

namespace eng {

namespace {

// The single place where the VM pointer is kept, for both setJavaVM and getEnv.
JavaVM*& vmSlot() {
    static JavaVM* vm = nullptr;
    return vm;
}

// Detaches a thread that getEnv attached, when the thread ends.
struct ThreadAttachment {
    // Stays null on threads that were already attached, so their end does not detach them here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local ThreadAttachment attachment;

// Asks the throwable for its own toString text. The caller must have cleared the pending exception
// first, since these JNI calls may not run over one. A failure on the way is cleared and yields
// "?".
std::string describe(JNIEnv* env, jthrowable error) {
    jclass objectClass = env->FindClass("java/lang/Object");
    if (!objectClass) {
        env->ExceptionClear();
        return "?";
    }
    JavaLocalRef classRef(env, objectClass);
    jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
        return "?";
    }
    auto text = static_cast<jstring>(env->CallObjectMethod(error, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "?";
    }
    JavaLocalRef textRef(env, text);
    return Jni::toString(env, text);
}

}  // namespace

JavaStaticMethod::~JavaStaticMethod() {
    // A moved-from or empty object holds nulls and releases nothing.
    if (env_ && cls_) env_->DeleteLocalRef(cls_);
}

// Emptying the source leaves one owner for the class reference, so it is deleted once.
JavaStaticMethod::JavaStaticMethod(JavaStaticMethod&& other) noexcept
    : env_(std::exchange(other.env_, nullptr)),
      cls_(std::exchange(other.cls_, nullptr)),
      method_(std::exchange(other.method_, nullptr)) {}

JavaStaticMethod& JavaStaticMethod::operator=(JavaStaticMethod&& other) noexcept {
    // Without this test a self-move would delete the reference it is about to keep.
    if (this != &other) {
        if (env_ && cls_) env_->DeleteLocalRef(cls_);
        env_ = std::exchange(other.env_, nullptr);
        cls_ = std::exchange(other.cls_, nullptr);
        method_ = std::exchange(other.method_, nullptr);
    }
    return *this;
}

jint Jni::onLoad(JavaVM* vm) {
    setJavaVM(vm);
    return kVersion;
}

void Jni::setJavaVM(JavaVM* vm) { vmSlot() = vm; }

JavaVM* Jni::getJavaVM() { return vmSlot(); }

JNIEnv* Jni::getEnv() {
    JavaVM* vm = vmSlot();
    if (!vm) {
        engineLog("Jni: no Java VM");
        return nullptr;
    }
    void* env = nullptr;
    jint status = vm->GetEnv(&env, kVersion);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching it; other statuses, such as an unsupported
    // version, are final.
    if (status != JNI_EDETACHED) {
        engineLog("Jni: GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        engineLog("Jni: could not attach the thread");
        return nullptr;
    }
    // Recorded only after a successful attach. Later calls on this thread find it attached and
    // return earlier.
    attachment.vm = vm;
    return static_cast<JNIEnv*>(env);
}

JavaStaticMethod Jni::findStaticMethod(const char* classPath, const char* name, const char* signature) {
    if (!classPath || !name || !signature) {
        engineLog("Jni: incomplete method lookup");
        return {};
    }
    JNIEnv* env = getEnv();
    if (!env) return {};
    // No JNI call may run over an exception someone else left behind.
    clearException(env, "an earlier call");
    jclass cls = env->FindClass(classPath);
    // clearException stands first so that it runs even when cls is null, which is when FindClass
    // leaves an exception pending.
    if (clearException(env, classPath) || !cls) {
        engineLog("Jni: class %s not found", classPath);
        return {};
    }
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (clearException(env, name) || !method) {
        engineLog("Jni: static method %s.%s%s not found", classPath, name, signature);
        // No JavaStaticMethod owns the class yet, so it is released by hand.
        env->DeleteLocalRef(cls);
        return {};
    }
    // The returned object takes over the local reference.
    return JavaStaticMethod(env, cls, method);
}

// True only if an exception was pending. It has to be fetched before ExceptionClear, which drops
// it, and cleared before describe makes further JNI calls.
bool Jni::clearException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string what = error ? describe(env, error) : "?";
    if (error) env->DeleteLocalRef(error);
    engineLog("Jni: Java exception in %s: %s", context ? context : "?", what.c_str());
    return true;
}

std::string Jni::toString(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env, "GetStringUTFChars");
        engineLog("Jni: could not read a Java string");
        return {};
    }
    // The converted text is a std::string of its own, so the Java characters can be released right
    // after.
    std::string result = modifiedUtf8ToUtf8(std::string_view(chars, std::strlen(chars)));
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

jstring Jni::newString(JNIEnv* env, const char* text) {
    // Null text becomes an empty Java string, not a null reference.
    return newString(env, std::string(text ? text : ""));
}

jstring Jni::newString(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    // NewStringUTF takes modified UTF-8 up to a zero byte. That encoding writes U+0000 as two
    // non-zero bytes and characters beyond U+FFFF as surrogate pairs, so plain UTF-8 cannot be
    // passed directly.
    jstring result = env->NewStringUTF(utf8ToModifiedUtf8(text).c_str());
    if (clearException(env, "NewStringUTF") || !result) {
        engineLog("Jni: could not make a Java string");
        return nullptr;
    }
    return result;
}

}  // namespace eng
