/*
 * Asks the Java host class for its picture path through JNI and checks that the answer follows
 * what JavaPeer was given: nothing set, a path, or null.
 */
#include <gtest/gtest.h>

#include "engine/jni/Jni.h"
#include "host/java/JavaClasses.h"
#include "host/java/native/JavaPeer.h"
#include "support/JavaTest.h"

namespace {

class HostActivity : public testsupport::JavaTest {
protected:
    // Each way to fail has its own text, so a missing method, an exception and a null answer
    // cannot be mistaken for an empty path.
    std::string shotTempPath() {
        eng::JavaStaticMethod m =
            eng::Jni::findStaticMethod(javaclasses::kHostActivity, "getShotTempPath", "()Ljava/lang/String;");
        if (!m) return "<missing>";
        auto s = static_cast<jstring>(m.env()->CallStaticObjectMethod(m.cls(), m.method()));
        // A pending exception has to be cleared before most further JNI calls, hence the check
        // ahead of reading the string.
        if (eng::Jni::clearException(m.env(), "getShotTempPath")) return "<exception>";
        eng::JavaLocalRef ref(m.env(), s);
        return s ? eng::Jni::toString(m.env(), s) : "<null>";
    }
};

TEST_F(HostActivity, NamesThePictureFileTheHostSet) {
    EXPECT_EQ(shotTempPath(), "");
    host::JavaPeer::setShotTempPath("/tmp/share/shot.png");
    EXPECT_EQ(shotTempPath(), "/tmp/share/shot.png");
    host::JavaPeer::setShotTempPath(nullptr);
    EXPECT_EQ(shotTempPath(), "<null>");
    // The call that answered null is counted as well.
    EXPECT_EQ(host::JavaPeer::shotTempPathCalls(), 3);
}

}  // namespace
