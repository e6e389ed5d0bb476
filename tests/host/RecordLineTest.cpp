/*
 * Checks the line of text that GameHost::recordLine makes of a peer request.
 */
#include <gtest/gtest.h>

#include "host/GameHost.h"
#include "host/java/native/JavaPeer.h"

using host::PeerRequest;

namespace {

// The final flag marks a null text, written as a bare null to differ from an empty one. Quotes,
// backslashes and newlines are escaped.
TEST(RecordLine, KindActionTagAndTheTextQuotedOnOneLine) {
    struct Case {
        PeerRequest request;
        const char* line;
    } cases[] = {
        {{PeerRequest::Void, 14, 0, "", false}, "void 14 0 \"\""},
        {{PeerRequest::Callback, 3, 77, "a b", false}, "callback 3 77 \"a b\""},
        {{PeerRequest::Query, 126, 0, "", true}, "query 126 0 null"},
        {{PeerRequest::Void, 9, -1, "say \"hi\"\\\nbye", false}, "void 9 -1 \"say \\\"hi\\\"\\\\\\nbye\""},
    };
    for (const Case& c : cases) EXPECT_EQ(host::GameHost::recordLine(c.request), c.line);
}

}  // namespace
