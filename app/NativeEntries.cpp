/*
 * Connects the Java renderer to the engine. The surface entry tells a first start from a new
 * graphics context by whether an application object exists. registerRendererNatives binds that
 * same entry by hand through the JNI environment, so JNI_OnLoad or another way of giving the
 * engine its VM must come first.
 */
#include "app/NativeEntries.h"

#include "app/GameApplication.h"
#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/Jni.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/render/ShaderCache.h"
#include "host/java/JavaClasses.h"
#include "platform/RXUtils.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) { return eng::Jni::onLoad(vm); }

extern "C" JNIEXPORT void JNICALL Java_salon_host_SalonRenderer_nativeSurfaceCreated(JNIEnv*, jclass, jint width,
                                                                                     jint height) {
    // The application object is the only mark of a first start; no separate flag is kept here.
    if (!eng::Application::getInstance()) {
        // The frame size goes in before run, because the screens read the view's sizes while they
        // lay themselves out.
        eng::Director::getInstance().getView().setFrameSize(
            eng::Size(static_cast<float>(width), static_cast<float>(height)));
        // Held by the engine as its application until the host destroys it.
        auto* app = new GameApplication();
        app->run();
    } else {
        // A new graphics context. Textures live in main memory and survive
        // it; only the programs are put back.
        eng::ShaderCache::getInstance().reloadDefaultShaders();
        // Posted after the shaders are back, so that observers can count on the default programs.
        eng::NotificationCenter::getInstance().postNotification("event_come_to_foreground");
    }
    // Sent on both paths, after a first start as well as after a new context.
    RXUtils::callaction_void(14, "");
}

bool registerRendererNatives() {
    JNIEnv* env = eng::Jni::getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(javaclasses::kRenderer);
    // A failed FindClass leaves a Java exception pending, and few JNI calls are allowed until it
    // is cleared. The clearing therefore stands first in the condition, where it runs whether or
    // not cls is null.
    if (eng::Jni::clearException(env, javaclasses::kRenderer) || !cls) {
        eng::engineLog("NativeEntries: class %s not found, natives not registered", javaclasses::kRenderer);
        return false;
    }
    eng::JavaLocalRef clsRef(env, cls);
    // "(II)V" means two ints in and nothing back, which must match width and height above. The
    // jclass parameter of the entry means that the Java method is static.
    JNINativeMethod methods[] = {
        {const_cast<char*>("nativeSurfaceCreated"), const_cast<char*>("(II)V"),
         reinterpret_cast<void*>(&Java_salon_host_SalonRenderer_nativeSurfaceCreated)},
    };
    // The 1 is the length of the methods array and has to grow with it.
    jint status = env->RegisterNatives(cls, methods, 1);
    if (eng::Jni::clearException(env, "RegisterNatives") || status != JNI_OK) {
        eng::engineLog("NativeEntries: natives of %s not registered", javaclasses::kRenderer);
        return false;
    }
    return true;
}
