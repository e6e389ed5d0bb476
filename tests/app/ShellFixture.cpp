/*
 * Prepares and clears the process-wide state behind tests that start the game from the Java side.
 * Set-up registers the native methods and writes a small content folder, then resets the engine's
 * singletons and the bridge; a test can repeat that reset to get a fresh start. Tear-down removes
 * the application first, then the shared state, and leaves the VM part to the end.
 */
#include "ShellFixture.h"

#include <filesystem>

#include "app/LogoScene.h"
#include "app/NativeEntries.h"
#include "audio/NQUtils.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/TextureCache.h"
#include "platform/BridgeNatives.h"
#include "platform/JNICommon.h"
#include "platform/RXUtils.h"

namespace fs = std::filesystem;

namespace {

// A failed ASSERT leaves this function alone: the failure is recorded, but the caller goes on with
// its next step.
void writePicture(const fs::path& path, int w, int h) {
    fs::create_directories(path.parent_path());
    eng::Image* image = eng::Image::createWithSize(w, h);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->saveToFile(path.string()));
}

}  // namespace

void ShellTest::SetUp() {
    JavaTest::SetUp();
    ASSERT_TRUE(registerBridgeNatives());
    ASSERT_TRUE(registerRendererNatives());
    ASSERT_FALSE(root.path().empty());
    // Sizes that tell the two logos apart.
    writePicture(root.file("content/image/ls_logo.jpg"), 40, 30);
    writePicture(root.file("content/image/ls_logo_huawei.jpg"), 50, 20);
    root.write("content/sound/launch.mp3", "mp3");
    freshGame();
}

void ShellTest::freshGame() {
    eng::Application::destroyInstance();
    eng::Director::getInstance().reset();
    eng::TextureCache::getInstance().removeAllTextures();
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.reset();
    files.setResourceRoot(root.file("content"));
    files.setWritablePath(root.file("writable"));
    eng::UserDefault::getInstance().reload();
    eng::AudioEngine::getInstance().reset();
    eng::NotificationCenter::getInstance().reset();
    NQUtils::reset();
    RXUtils::reset();
    JNICommon::reset();
    host::JavaPeer::reset();
    eng::Clock::setFixed({kStartSeconds, 0});
    // Cleared last, so that lines logged by the resets above are not counted in a test.
    log.lines.clear();
}

void ShellTest::TearDown() {
    eng::Application::destroyInstance();
    eng::Director::getInstance().reset();
    eng::TextureCache::getInstance().removeAllTextures();
    RXUtils::reset();
    NQUtils::reset();
    eng::NotificationCenter::getInstance().reset();
    eng::AudioEngine::getInstance().reset();
    eng::UserDefault::getInstance().reload();
    eng::FileUtils::getInstance().reset();
    eng::Clock::setSource({});
    JavaTest::TearDown();
}

void ShellTest::frames(int n) {
    // Each tick is a sixtieth of a second, so 60 frames make one second of game time.
    for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(1.f / 60.f);
}

int ShellTest::countRequests(int action) {
    int n = 0;
    for (const host::PeerRequest& r : requests()) n += r.action == action ? 1 : 0;
    return n;
}

LogoScene* ShellTest::runningLogo() {
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    // The logo layer has to be the scene's single child; any other count, or a child of another
    // type, gives null.
    if (!scene || scene->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<LogoScene*>(scene->getChildren()[0]);
}
