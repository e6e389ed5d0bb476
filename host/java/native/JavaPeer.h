#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// One request as the Java peer recorded it.
struct PeerRequest {
    enum Kind { Void = 0, Callback = 1, Query = 2 };
    int kind = Void;
    int action = 0;
    int tag = 0;
    std::string text;
    bool textIsNull = false;

    bool operator==(const PeerRequest&) const = default;
};

// Native handle on the Java peer's settings, queue and record, for the host
// program and the tests. Every call needs a started JavaHost.
class JavaPeer {
public:
    static void reset();

    static void setAnswer(int action, const std::string& answer);
    static void setNullAnswer(int action);
    static void clearAnswer(int action);
    static void setFault(int action, bool on);
    static void setReply(int action, const std::string& value, bool immediate = false);
    static void clearReply(int action);
    // Null answers "getShotTempPath" with a null string.
    static void setShotTempPath(const char* path);
    static int shotTempPathCalls();

    // Queues a callback; pump() delivers the queued ones and tells how many.
    static void post(int tag, const char* value, int action);
    static int pendingCallbacks();
    // -1 (logged) when the peer refused, e.g. called off the render thread.
    static int pump();
    // The native side's answer as the peer reads it.
    static std::string askNative(int action);
    // The renderer's surface is made, as a device's renderer reports it.
    static void surfaceCreated(int width, int height);

    static std::vector<PeerRequest> requests();
    // The requests from index first on (a host reads only what is new).
    static std::vector<PeerRequest> requests(int first);
    static void clearRecord();
};

}  // namespace host
