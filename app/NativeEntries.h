#pragma once

#include <jni.h>

// The game library's entries from the Java side: the load entry and the
// renderer's surface entry. On a device the runtime finds them by name; a
// desktop process that made its own VM registers the renderer's.
extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
// Each time the drawing surface is made, on the render thread, with its size
// in pixels. The first call of the process starts the game; later ones
// follow a lost graphics context.
JNIEXPORT void JNICALL Java_salon_host_SalonRenderer_nativeSurfaceCreated(JNIEnv* env, jclass cls, jint width,
                                                                          jint height);
}

bool registerRendererNatives();
