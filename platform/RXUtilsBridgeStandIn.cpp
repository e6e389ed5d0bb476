// Until the Java bridge is linked in, every request goes unanswered. The
// bridge's own definition replaces this file.
#include "engine/base/Log.h"
#include "platform/RXUtils.h"

std::string RXUtils::callaction_retstr(int action, const char* text) {
    eng::engineLog("RXUtils: no Java side for action %d (%s)", action, text ? text : "");
    return {};
}
