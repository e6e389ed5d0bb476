#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/AndroidLog.h"
#include "host/java/native/JavaPeer.h"
#include "support/JavaTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

// The bridge against the real VM and its Java peer, with a fresh store in a
// temporary writable folder, fresh audio and notification state, both logs
// captured and a 768 x 1152 design on a 1112 x 1728 frame (scale 1.5,
// viewport origin (-20, 0)).
class BridgeTest : public testsupport::JavaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::vector<host::PeerRequest> requests() { return host::JavaPeer::requests(); }
    // The texts of the requests of one action, in order.
    static std::vector<std::string> textsOf(int action);
    static void frames(int n);

    bool logged(const std::string& part) const { return log.contains(part); }
    bool androidLogged(const std::string& part) const;

    testsupport::LogCapture log;
    std::vector<eng::AndroidLogLine> androidLog;
    testsupport::TempDir folder{"salon-bridge"};
};

// A listener that records its answers and may act on them.
class Listener : public eng::Ref {
public:
    void onAnswer(int tag, const char* value) {
        answers.emplace_back(tag, value);
        if (then) then(tag, value);
    }

    std::vector<std::pair<int, std::string>> answers;
    std::function<void(int, const char*)> then;
};
