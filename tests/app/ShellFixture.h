#pragma once

#include <string>
#include <vector>

#include "host/java/native/JavaPeer.h"
#include "support/JavaTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace eng {
class Scene;
}
class LogoScene;

// The game started the way the Java side starts it, against the real VM and
// its peer: a temporary content folder with the logo pictures and the launch
// sound, an empty store, a fixed clock, fresh audio, bridge and notification
// state and the engine log captured. No application exists at the start or
// the end of a test.
class ShellTest : public testsupport::JavaTest {
protected:
    static constexpr std::int64_t kStartSeconds = 1'700'000'000;

    void SetUp() override;
    void TearDown() override;

    // A fresh process as far as the game goes, the VM aside.
    void freshGame();
    // The Java renderer reports a drawing surface of this size.
    static void surfaceCreated(int width, int height) { host::JavaPeer::surfaceCreated(width, height); }
    static void frames(int n);

    static std::vector<host::PeerRequest> requests() { return host::JavaPeer::requests(); }
    static int countRequests(int action);
    bool logged(const std::string& part) const { return log.contains(part); }
    int countLogged(const std::string& part) const { return log.count(part); }
    // The logo layer of the running scene, or null.
    static LogoScene* runningLogo();

    testsupport::TempDir root{"salon-shell"};
    testsupport::LogCapture log;
};
