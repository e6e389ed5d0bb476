#pragma once

#include <jni.h>

// The native methods of the Java bridge class. On a device the runtime finds
// them by name; a desktop process that made its own VM registers them.
extern "C" {
JNIEXPORT void JNICALL Java_rx_utils_RXUtils_cppcallback(JNIEnv* env, jclass cls, jint tag, jstring value,
                                                         jint action);
JNIEXPORT jstring JNICALL Java_rx_utils_RXUtils_javaActionRetString(JNIEnv* env, jclass cls, jint action);
}

bool registerBridgeNatives();
