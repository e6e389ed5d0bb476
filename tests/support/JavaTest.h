#pragma once

#include <gtest/gtest.h>
#include <jni.h>

namespace testsupport {

// The process's Java VM with the bridge's Java peer on its class path and
// JNI checking on; started by the first call. Null when it cannot start.
JNIEnv* javaEnv();

// A test that talks to the Java side: the VM is up, the peer and the director
// are fresh, and no Java exception is left pending at the end.
class JavaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    JNIEnv* env = nullptr;
};

}  // namespace testsupport
