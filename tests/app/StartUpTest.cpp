/*
 * Starts the game the way the Java renderer does, by reporting a drawing surface, and checks the
 * settings, the requests and the scene that follow. The first surface creates and launches the
 * application. A later one keeps the application and its scene, sends the foreground event and
 * reports ready once more.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "app/GameApplication.h"
#include "app/LogoScene.h"
#include "app/NativeEntries.h"
#include "engine/app/Application.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/jni/Jni.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Scene.h"

using host::PeerRequest;

namespace {

class StartUp : public ShellTest {};

TEST_F(StartUp, TheLoadEntryHandsTheVmToTheEngineAndAnswersJni14) {
    JavaVM* vm = eng::Jni::getJavaVM();
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_4);
    // Handing over the VM the engine already has must leave it in place.
    EXPECT_EQ(eng::Jni::getJavaVM(), vm);
}

TEST_F(StartUp, TheFirstSurfaceLaunchesTheGameThenReportsTheNativeSideReady) {
    // Leftover paths, one of them also wanted by the game, show that the launch replaces the list
    // and does not add to it.
    eng::FileUtils::getInstance().setSearchPaths({"old", "image"});
    ASSERT_EQ(eng::Application::getInstance(), nullptr);
    surfaceCreated(1112, 1728);

    auto* app = dynamic_cast<GameApplication*>(eng::Application::getInstance());
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->hasLaunched());
    eng::Director& d = eng::Director::getInstance();
    EXPECT_EQ(d.getView().getFrameSize(), eng::Size(1112, 1728));
    EXPECT_EQ(d.getView().getDesignResolutionSize(), eng::Size(768, 1152));
    EXPECT_EQ(eng::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{"image", "datalist", "fonts", "particles"}));
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60.0);

    // The channel asked by the logo, the native version, the more-games
    // data, and only then "ready".
    const std::vector<PeerRequest> expected = {
        {PeerRequest::Query, 126, 0, "", false},
        {PeerRequest::Query, 136, 0, "2", false},
        {PeerRequest::Void, 21, 0, ",0,", false},
        {PeerRequest::Void, 14, 0, "", false},
    };
    // The lists are compared whole, so a request that is extra, absent or out of order fails the
    // test.
    EXPECT_EQ(requests(), expected);

    frames(1);
    EXPECT_NE(runningLogo(), nullptr);
}

TEST_F(StartUp, ALaterSurfaceReloadsGraphicsOnlyAndStillReportsReady) {
    int foreground = 0;
    // The observer refers to the local counter, so it must not be called after the test body has
    // returned.
    eng::NotificationCenter::getInstance().addObserver(nullptr, "event_come_to_foreground",
                                                       [&](eng::Ref*) { ++foreground; });
    surfaceCreated(1112, 1728);
    eng::Application* app = eng::Application::getInstance();
    frames(2);
    eng::Scene* logo = eng::Director::getInstance().getRunningScene();
    // The launch itself does not count as coming back to the foreground.
    EXPECT_EQ(foreground, 0);

    surfaceCreated(800, 600);
    EXPECT_EQ(eng::Application::getInstance(), app);
    EXPECT_EQ(foreground, 1);
    // The view keeps the size of the first surface.
    EXPECT_EQ(eng::Director::getInstance().getView().getFrameSize(), eng::Size(1112, 1728));
    // Request 14 goes out once for each surface, while 21 and 136 belong to the launch and stay at
    // one.
    EXPECT_EQ(countRequests(14), 2);
    EXPECT_EQ(countRequests(21), 1) << "the launch hook ran again";
    EXPECT_EQ(countRequests(136), 1);
    frames(1);
    // The same scene object after another frame means the game went on and did not start over.
    EXPECT_EQ(eng::Director::getInstance().getRunningScene(), logo);
}

}  // namespace
