/*
 * Links the Java bridge class with RXUtils: one entry point brings callbacks in from Java, the
 * other answers Java's questions with a string. Both only convert between Java and C++ strings and
 * pass the call on. registerBridgeNatives() binds them to the class explicitly.
 */
#include "platform/BridgeNatives.h"

#include "engine/base/Log.h"
#include "engine/jni/Jni.h"
#include "host/java/JavaClasses.h"
#include "platform/RXUtils.h"

extern "C" JNIEXPORT void JNICALL Java_rx_utils_RXUtils_cppcallback(JNIEnv* env, jclass, jint tag, jstring value,
                                                                    jint action) {
    // The texture purge does not read the value.
    std::string text = tag == 15 ? std::string() : eng::Jni::toString(env, value);
    RXUtils::javaCallback(tag, text, action);
}

extern "C" JNIEXPORT jstring JNICALL Java_rx_utils_RXUtils_javaActionRetString(JNIEnv* env, jclass, jint action) {
    // The new local reference is handed to the Java caller, so it is not deleted here.
    return eng::Jni::newString(env, RXUtils::javaActionRetString(action));
}

bool registerBridgeNatives() {
    JNIEnv* env = eng::Jni::getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(javaclasses::kBridge);
    if (eng::Jni::clearException(env, javaclasses::kBridge) || !cls) {
        eng::engineLog("RXUtils: class %s not found, natives not registered", javaclasses::kBridge);
        return false;
    }
    eng::JavaLocalRef clsRef(env, cls);
    // Each signature has to agree with its C++ function: (ILjava/lang/String;I)V stands for the
    // tag, value and action parameters and no result. A new entry also needs the count below
    // raised.
    JNINativeMethod methods[] = {
        {const_cast<char*>("cppcallback"), const_cast<char*>("(ILjava/lang/String;I)V"),
         reinterpret_cast<void*>(&Java_rx_utils_RXUtils_cppcallback)},
        {const_cast<char*>("javaActionRetString"), const_cast<char*>("(I)Ljava/lang/String;"),
         reinterpret_cast<void*>(&Java_rx_utils_RXUtils_javaActionRetString)},
    };
    jint status = env->RegisterNatives(cls, methods, 2);
    if (eng::Jni::clearException(env, "RegisterNatives") || status != JNI_OK) {
        eng::engineLog("RXUtils: natives of %s not registered", javaclasses::kBridge);
        return false;
    }
    return true;
}
