/*
 * Gives each Java test the process's one VM and a fresh peer and director.
 */
#include "support/JavaTest.h"

#include "engine/director/Director.h"
#include "engine/jni/Jni.h"
#include "host/java/native/JavaHost.h"
#include "host/java/native/JavaPeer.h"

namespace testsupport {

JNIEnv* javaEnv() {
    if (!host::JavaHost::start({"-Xcheck:jni"})) return nullptr;
    return eng::Jni::getEnv();
}

void JavaTest::SetUp() {
    env = javaEnv();
    ASSERT_NE(env, nullptr) << "the Java VM did not start";
    host::JavaPeer::reset();
    eng::Director::getInstance().reset();
}

void JavaTest::TearDown() {
    // TearDown also runs after the assertion in SetUp has failed, so env can still be null here.
    if (env) {
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        env->ExceptionClear();
    }
    eng::Director::getInstance().reset();
}

}  // namespace testsupport
