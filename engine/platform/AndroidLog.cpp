/*
 * Turns log calls into single lines and sends each to one place. The printf-style entry points
 * format their text first, print through vprint, and all of them end in __android_log_write, which
 * hands the line to the installed sink or, with none, prints it to stderr.
 */
#include "engine/platform/AndroidLog.h"

#include <cstdio>
#include <vector>

namespace eng {

namespace {
AndroidLogSink& sink() {
    // Built on first use, so a sink can be installed even while other files' statics are being
    // initialised.
    static AndroidLogSink s;
    return s;
}
}  // namespace

void setAndroidLogSink(AndroidLogSink s) { sink() = std::move(s); }

const char* androidLogPriorityLetter(int prio) {
    switch (prio) {
        case ANDROID_LOG_VERBOSE: return "V";
        case ANDROID_LOG_DEBUG: return "D";
        case ANDROID_LOG_INFO: return "I";
        case ANDROID_LOG_WARN: return "W";
        case ANDROID_LOG_ERROR: return "E";
        case ANDROID_LOG_FATAL: return "F";
        case ANDROID_LOG_SILENT: return "S";
        default: return "?";
    }
}

}  // namespace eng

extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
    // A std::string must not be built from null, so null becomes empty.
    eng::AndroidLogLine line{prio, tag ? tag : "", text ? text : ""};
    if (eng::sink()) {
        eng::sink()(line);
    } else {
        std::fprintf(stderr, "%s/%s: %s\n", eng::androidLogPriorityLetter(prio), line.tag.c_str(), line.text.c_str());
    }
    return 1;
}

extern "C" int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
    if (!fmt) return __android_log_write(prio, tag, "");
    va_list copy;
    // The measuring pass uses up the list it is given, and ap is needed again for the real one.
    // "x=%d" with 5 measures 3 and gets a buffer of 4, for the terminator.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return __android_log_write(prio, tag, "");
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    return __android_log_write(prio, tag, buf.data());
}

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int r = __android_log_vprint(prio, tag, fmt, args);
    va_end(args);
    return r;
}
