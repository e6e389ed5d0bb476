/*
 * Answers questions about the device by asking the platform side through numbered actions. The
 * device type is the shared base: the model and performance checks fetch it through getDeviceType
 * and compare its text. Answers that stay the same are kept in static fields, while network state
 * and the back key are asked for on every call.
 */
#include "platform/RXUtils.h"

std::string RXUtils::s_deviceType;
// Must equal the unknown value its method passes to derived; a different start value would be
// taken for a kept answer.
int RXUtils::s_isIPhone5 = -2;
int RXUtils::s_isLowPerformanceDevice = -2;
int RXUtils::s_isIosLowPerformanceDevice = -1;
std::string RXUtils::s_platformStoreName;
std::string RXUtils::s_channel;

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Asks while the kept answer is empty; keeps the first non-empty one.
const std::string& askOnce(std::string& cache, int action) {
    if (cache.empty()) cache = RXUtils::callaction_retstr(action, "");
    return cache;
}

// A fact derived from the device type, kept once the type is known.
bool derived(int& cache, int unknown, bool (*test)(const std::string&)) {
    if (cache != unknown) return cache == 1;
    const std::string& type = RXUtils::getDeviceType();
    bool result = test(type);
    // With an empty type the result is only provisional, so the next call tests again.
    if (!type.empty()) cache = result ? 1 : 0;
    return result;
}

}  // namespace

const std::string& RXUtils::getDeviceType() { return askOnce(s_deviceType, 33); }

bool RXUtils::isIPhone5() {
    return derived(s_isIPhone5, -2, [](const std::string& t) { return t == "iPhone5"; });
}

// A prefix test, so "iPhone5" counts here, though it does not in isLowPerformanceDevice.
bool RXUtils::isSmallScreen() { return startsWith(getDeviceType(), "iPhone"); }

bool RXUtils::isLowPerformanceDevice() {
    return derived(s_isLowPerformanceDevice, -2,
                   [](const std::string& t) { return t == "iPhone" || startsWith(t, "Android"); });
}

bool RXUtils::isIosLowPerformanceDevice() {
    return derived(s_isIosLowPerformanceDevice, -1, [](const std::string& t) { return t == "iPad1" || t == "iPhone"; });
}

float RXUtils::getDeviceOSVersion() { return 0.0f; }

bool RXUtils::isIosRetina() { return true; }

int RXUtils::getIOSDisplayScaleTimes() { return 1; }

// Any answer but "Y", an empty one included, means no network.
bool RXUtils::isNetworkAvailable() { return callaction_retstr(64, "") == "Y"; }

bool RXUtils::backPressed() {
    std::string answer = callaction_retstr(32, "");
    return !answer.empty() && answer[0] == '1';
}

std::string RXUtils::getTemporaryFolderPath() { return callaction_retstr(40, ""); }

std::string RXUtils::getPlatformStoreName() { return askOnce(s_platformStoreName, 78); }

std::string RXUtils::getTovakChannel() { return askOnce(s_channel, 126); }
