#pragma once

#include <jni.h>

#include <string>

namespace eng {

// A static Java method found by class path, name and signature, with the
// environment of the thread that looked it up. The class is a local
// reference; JavaStaticMethod deletes it when it goes out of scope.
class JavaStaticMethod {
public:
    JavaStaticMethod() = default;
    JavaStaticMethod(JNIEnv* env, jclass cls, jmethodID method) : env_(env), cls_(cls), method_(method) {}
    ~JavaStaticMethod();
    JavaStaticMethod(JavaStaticMethod&& other) noexcept;
    JavaStaticMethod& operator=(JavaStaticMethod&& other) noexcept;
    JavaStaticMethod(const JavaStaticMethod&) = delete;
    JavaStaticMethod& operator=(const JavaStaticMethod&) = delete;

    explicit operator bool() const { return method_ != nullptr; }
    JNIEnv* env() const { return env_; }
    jclass cls() const { return cls_; }
    jmethodID method() const { return method_; }

private:
    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
    jmethodID method_ = nullptr;
};

// Deletes one local reference at the end of a scope.
class JavaLocalRef {
public:
    JavaLocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~JavaLocalRef() {
        if (env_ && ref_) env_->DeleteLocalRef(ref_);
    }
    JavaLocalRef(const JavaLocalRef&) = delete;
    JavaLocalRef& operator=(const JavaLocalRef&) = delete;

private:
    JNIEnv* env_;
    jobject ref_;
};

// The engine's side of the Java interface: the VM handed over when the
// library is loaded, per-thread environments, method lookup and strings.
// Lookups and conversions never leave a Java exception pending.
class Jni {
public:
    static constexpr jint kVersion = JNI_VERSION_1_4;

    // For the library's load entry: keeps the VM, answers the version.
    static jint onLoad(JavaVM* vm);
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment, attaching the thread to the VM when
    // it is not attached yet (it is detached again when it ends). Null
    // without a VM.
    static JNIEnv* getEnv();

    // An empty result (logged) when there is no VM, no such class or no such
    // method.
    static JavaStaticMethod findStaticMethod(const char* classPath, const char* name, const char* signature);

    // A pending exception is logged under `context` and cleared; true when
    // there was one.
    static bool clearException(JNIEnv* env, const char* context);

    // A null reference reads as "". Null on failure (logged).
    static std::string toString(JNIEnv* env, jstring text);
    // A null text is sent as "".
    static jstring newString(JNIEnv* env, const char* text);
    static jstring newString(JNIEnv* env, const std::string& text);
};

}  // namespace eng
