/*
 * Creates the Java VM on demand and keeps the outcome, VM or failure, in two globals without a
 * lock. A new VM is passed to the engine's JNI layer, from which registerNatives() takes its
 * environment, so start() comes first.
 */
#include "host/java/native/JavaHost.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/jni/Jni.h"

namespace host {

namespace {
JavaVM* g_vm = nullptr;
// Remembers a failed start, so that later calls return null at once instead of trying again.
bool g_failed = false;
}  // namespace

JavaVM* JavaHost::start(const std::vector<std::string>& extraOptions) {
    if (g_vm || g_failed) return g_vm;
    std::vector<std::string> texts = {
        "-Djava.class.path=" + peerClassPath(),
        // Leave the process's signals (interrupt, quit) to the host.
        "-Xrs",
        "-XX:-UsePerfData",
        "-XX:+UseSerialGC",
        "-Xmx64m",
    };
    texts.insert(texts.end(), extraOptions.begin(), extraOptions.end());
    std::vector<JavaVMOption> options(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The options point into the strings of texts, which therefore must not change or go away
        // before JNI_CreateJavaVM returns.
        options[i].optionString = texts[i].data();
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being skipped, and this
    // includes the caller's extra options.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint status = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
        eng::engineLog("JavaHost: the Java VM did not start (%d)", static_cast<int>(status));
        g_failed = true;
        return nullptr;
    }
    g_vm = vm;
    eng::Jni::onLoad(vm);
    return vm;
}

JavaVM* JavaHost::getVM() { return g_vm; }

std::string JavaHost::peerClassPath() {
    if (const char* path = std::getenv("SALON_JAVA_CLASS_PATH"); path && *path) return path;
    return SALON_JAVA_PEER_JAR;
}

bool JavaHost::registerNatives(const char* classPath, const JNINativeMethod* methods, int count) {
    JNIEnv* env = eng::Jni::getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(classPath);
    // A failed lookup leaves a Java exception pending, which has to be cleared before further JNI
    // calls.
    if (eng::Jni::clearException(env, classPath) || !cls) {
        eng::engineLog("JavaHost: class %s not found", classPath);
        return false;
    }
    eng::JavaLocalRef clsRef(env, cls);
    jint status = env->RegisterNatives(cls, methods, count);
    if (eng::Jni::clearException(env, "RegisterNatives") || status != JNI_OK) {
        eng::engineLog("JavaHost: natives of %s not registered", classPath);
        return false;
    }
    return true;
}

}  // namespace host
