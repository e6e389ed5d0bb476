#pragma once

#include <cstdarg>
#include <functional>
#include <string>

// Desktop stand-in for the Android log, with the device's signatures so that
// bridge code reads the same on both. Lines go to stderr as "D/tag: text"
// unless a sink is installed.

enum android_LogPriority {
    ANDROID_LOG_UNKNOWN = 0,
    ANDROID_LOG_DEFAULT,
    ANDROID_LOG_VERBOSE,
    ANDROID_LOG_DEBUG,
    ANDROID_LOG_INFO,
    ANDROID_LOG_WARN,
    ANDROID_LOG_ERROR,
    ANDROID_LOG_FATAL,
    ANDROID_LOG_SILENT,
};

extern "C" {
int __android_log_write(int prio, const char* tag, const char* text);
int __android_log_print(int prio, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) __attribute__((format(printf, 3, 0)));
}

namespace eng {

struct AndroidLogLine {
    int priority = ANDROID_LOG_UNKNOWN;
    std::string tag;
    std::string text;
};

using AndroidLogSink = std::function<void(const AndroidLogLine& line)>;
void setAndroidLogSink(AndroidLogSink sink);  // empty sink restores stderr

// The letter logcat shows for a priority ("D" for debug, "?" when unknown).
const char* androidLogPriorityLetter(int prio);

}  // namespace eng
