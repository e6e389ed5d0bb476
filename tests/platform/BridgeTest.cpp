/*
 * Puts the process-wide engine and bridge singletons into a known state before each bridge test
 * and resets them afterwards. SetUp first needs the Java side and the native methods, then moves
 * the writable folder to the test's own directory and only then reloads the store, so that no
 * values carry over from an earlier test.
 */
#include "BridgeTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/storage/UserDefault.h"
#include "platform/BridgeNatives.h"
#include "platform/RXUtils.h"

void BridgeTest::SetUp() {
    JavaTest::SetUp();
    ASSERT_TRUE(registerBridgeNatives());
    ASSERT_FALSE(folder.path().empty());
    eng::FileUtils::getInstance().setWritablePath(folder.path());
    eng::UserDefault::getInstance().reload();
    eng::AudioEngine::getInstance().reset();
    eng::NotificationCenter::getInstance().reset();
    RXUtils::reset();
    eng::Director& director = eng::Director::getInstance();
    director.setDrawingEnabled(false);
    director.getView().setDesignResolutionSize(eng::Size(768, 1152));
    director.getView().setFrameSize(eng::Size(1112, 1728));
    // The sink captures this fixture, so TearDown replaces it with an empty one before the fixture
    // is destroyed.
    eng::setAndroidLogSink([this](const eng::AndroidLogLine& line) { androidLog.push_back(line); });
}

void BridgeTest::TearDown() {
    RXUtils::reset();
    eng::setAndroidLogSink({});
    eng::NotificationCenter::getInstance().reset();
    eng::AudioEngine::getInstance().reset();
    eng::UserDefault::getInstance().reload();
    eng::FileUtils::getInstance().reset();
    JavaTest::TearDown();
}

std::vector<std::string> BridgeTest::textsOf(int action) {
    std::vector<std::string> out;
    for (const host::PeerRequest& r : requests()) {
        if (r.action == action) out.push_back(r.text);
    }
    return out;
}

void BridgeTest::frames(int n) {
    // Each tick is a fixed sixtieth of a second, so 60 frames advance the director by one second
    // whatever the real time.
    for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(1.f / 60.f);
}

bool BridgeTest::androidLogged(const std::string& part) const {
    for (const eng::AndroidLogLine& line : androidLog) {
        if (line.text.find(part) != std::string::npos) return true;
    }
    return false;
}
