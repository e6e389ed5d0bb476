// Stands in for the Java bridge, which lives in its own files: without it
// every request goes unanswered. Remove this file together with the bridge's
// arrival.
#include "engine/base/Log.h"
#include "platform/RXUtils.h"

std::string RXUtils::callaction_retstr(int action, const char* text) {
    eng::engineLog("RXUtils: no Java side for action %d (%s)", action, text ? text : "");
    return {};
}
