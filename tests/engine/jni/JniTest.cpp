/*
 * Runs the JNI helpers against a live VM: strings in both directions, static method lookup,
 * exception clearing and the environment each thread gets. The tests call the VM directly through
 * the fixture's `env` to check what the helpers did, and read the captured log to see what they
 * reported. The last test takes the stored VM away and must put it back, because that state
 * outlives the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/jni/Jni.h"
#include "support/JavaTest.h"
#include "support/LogCapture.h"

namespace {

class JniTest : public testsupport::JavaTest {
protected:
    // Asks the VM for the length, so the answer is in UTF-16 units and does not lean on the
    // helpers' own decoding. An exception gives -1, which no string length can be.
    int javaLength(jstring s) {
        jclass cls = env->GetObjectClass(s);
        jmethodID length = env->GetMethodID(cls, "length", "()I");
        int n = env->CallIntMethod(s, length);
        if (eng::Jni::clearException(env, "length")) n = -1;
        env->DeleteLocalRef(cls);
        return n;
    }

    testsupport::LogCapture log;
};

TEST_F(JniTest, StringsCrossInBothDirections) {
    // The literal is split before "b" because a hex escape swallows every hex digit that follows
    // it.
    const std::string texts[] = {"", "done,7", "\xE5\xAE\xA2\xE6\x9C\x8D", "a\xF0\x9F\x98\x80" "b"};
    for (const std::string& text : texts) {
        jstring s = eng::Jni::newString(env, text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(eng::Jni::toString(env, s), text);
        env->DeleteLocalRef(s);
    }
    // The VM counts UTF-16 units: the character past the basic plane is two.
    jstring emoji = eng::Jni::newString(env, "a\xF0\x9F\x98\x80" "b");
    // 1 for "a", 2 for the surrogate pair, 1 for "b".
    EXPECT_EQ(javaLength(emoji), 4);
    env->DeleteLocalRef(emoji);
}

TEST_F(JniTest, NullStringsReadAndTravelAsEmpty) {
    EXPECT_EQ(eng::Jni::toString(env, nullptr), "");
    jstring s = eng::Jni::newString(env, static_cast<const char*>(nullptr));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(javaLength(s), 0);
    env->DeleteLocalRef(s);
}

TEST_F(JniTest, MalformedTextReachesTheVmAsReplacementCharacters) {
    // FF and C0 cannot occur in UTF-8, so each becomes its own U+FFFD (EF BF BD). The "y" after C0
    // is no continuation byte and survives.
    jstring s = eng::Jni::newString(env, "x\xFF\xC0y");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(eng::Jni::toString(env, s), "x\xEF\xBF\xBD\xEF\xBF\xBDy");
    env->DeleteLocalRef(s);
}

TEST_F(JniTest, FindsStaticMethodsAndCallsThem) {
    eng::JavaStaticMethod m = eng::Jni::findStaticMethod("java/lang/Integer", "toString", "(I)Ljava/lang/String;");
    ASSERT_TRUE(m);
    EXPECT_EQ(m.env(), env);
    // The argument travels through varargs, so its type has to match the "I" in the signature.
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(m.cls(), m.method(), jint(-42)));
    EXPECT_FALSE(eng::Jni::clearException(env, "toString"));
    EXPECT_EQ(eng::Jni::toString(env, s), "-42");
    env->DeleteLocalRef(s);
}

TEST_F(JniTest, MissingClassOrMethodGivesEmptyLookupWithoutPendingException) {
    struct Case {
        const char* cls;
        const char* name;
        const char* signature;
    } cases[] = {
        {"no/such/Class", "f", "()V"},
        {"java/lang/Integer", "noSuchMethod", "()V"},
        {"java/lang/Integer", "toString", "(J)Ljava/lang/Integer;"},
        // An instance method is not a static one.
        {"java/lang/Integer", "intValue", "()I"},
        {nullptr, "f", "()V"},
    };
    for (const Case& c : cases) {
        // Cleared per case, or a line from an earlier case would satisfy the check below.
        log.lines.clear();
        eng::JavaStaticMethod m = eng::Jni::findStaticMethod(c.cls, c.name, c.signature);
        EXPECT_FALSE(m) << c.name;
        // A failed JNI lookup throws, and most JNI calls are not allowed while an exception is
        // pending.
        EXPECT_FALSE(env->ExceptionCheck()) << c.name;
        EXPECT_FALSE(log.lines.empty()) << c.name;
    }
}

TEST_F(JniTest, ClearExceptionLogsAndClearsWhatIsPending) {
    EXPECT_FALSE(eng::Jni::clearException(env, "nothing"));
    EXPECT_TRUE(log.lines.empty());

    eng::JavaStaticMethod parse = eng::Jni::findStaticMethod("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I");
    ASSERT_TRUE(parse);
    jstring bad = eng::Jni::newString(env, "seven");
    env->CallStaticIntMethod(parse.cls(), parse.method(), bad);
    // Releasing a local reference is among the few JNI calls allowed while an exception is
    // pending.
    env->DeleteLocalRef(bad);
    EXPECT_TRUE(eng::Jni::clearException(env, "parseInt"));
    EXPECT_FALSE(env->ExceptionCheck());
    // Exactly one line also shows that the lookup and newString logged nothing.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("parseInt"), std::string::npos);
    EXPECT_NE(log.lines[0].find("NumberFormatException"), std::string::npos);
}

TEST_F(JniTest, LookupClearsAnExceptionLeftBehind) {
    eng::JavaStaticMethod parse = eng::Jni::findStaticMethod("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I");
    ASSERT_TRUE(parse);
    jstring bad = eng::Jni::newString(env, "x");
    env->CallStaticIntMethod(parse.cls(), parse.method(), bad);
    // Left pending on purpose: the next lookup has to clear it before it can ask the VM for a
    // class.
    ASSERT_TRUE(env->ExceptionCheck());
    eng::JavaStaticMethod m = eng::Jni::findStaticMethod("java/lang/Integer", "toString", "(I)Ljava/lang/String;");
    EXPECT_TRUE(m);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("NumberFormatException") != std::string::npos; }));
    env->DeleteLocalRef(bad);
}

TEST_F(JniTest, OtherThreadsGetTheirOwnEnvironment) {
    // The thread writes these two and the test reads them after join(), which orders the accesses
    // without a lock.
    JNIEnv* other = nullptr;
    std::string answer;
    std::thread t([&] {
        other = eng::Jni::getEnv();
        eng::JavaStaticMethod m = eng::Jni::findStaticMethod("java/lang/Integer", "toString", "(I)Ljava/lang/String;");
        if (!m) return;
        // A JNIEnv belongs to one thread, so the call goes through the lookup's own environment,
        // not the fixture's.
        auto s = static_cast<jstring>(m.env()->CallStaticObjectMethod(m.cls(), m.method(), jint(7)));
        if (eng::Jni::clearException(m.env(), "toString")) return;
        answer = eng::Jni::toString(m.env(), s);
        m.env()->DeleteLocalRef(s);
        EXPECT_EQ(eng::Jni::getEnv(), other);
    });
    t.join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, env);
    EXPECT_EQ(answer, "7");
}

TEST_F(JniTest, LoadEntryKeepsTheVmAndAnswersVersionOneFour) {
    JavaVM* vm = eng::Jni::getJavaVM();
    ASSERT_NE(vm, nullptr);
    // `vm` keeps the pointer meanwhile; without a stored VM both getEnv and the lookup come back
    // empty.
    eng::Jni::setJavaVM(nullptr);
    EXPECT_EQ(eng::Jni::getEnv(), nullptr);
    EXPECT_FALSE(eng::Jni::findStaticMethod("java/lang/Integer", "toString", "(I)Ljava/lang/String;"));
    // Puts the VM back; later tests in this process depend on it.
    EXPECT_EQ(eng::Jni::onLoad(vm), JNI_VERSION_1_4);
    EXPECT_EQ(eng::Jni::getJavaVM(), vm);
    EXPECT_EQ(eng::Jni::getEnv(), env);
}

}  // namespace
