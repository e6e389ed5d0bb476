/*
 * Reads time from a replaceable source, or from the system when the source is empty. setFixed
 * installs a source that shares one TimeOfDay with advance, so moving that value moves the later
 * readings, monotonic ones included.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <sys/time.h>

namespace eng {

namespace {
Clock::Source& source() {
    static Clock::Source s;
    return s;
}
std::shared_ptr<TimeOfDay>& fixed() {
    static std::shared_ptr<TimeOfDay> f;
    return f;
}
}  // namespace

TimeOfDay Clock::now() {
    if (source()) return source()();
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {tv.tv_sec, tv.tv_usec};
}

double Clock::nowSeconds() {
    TimeOfDay t = now();
    // Microseconds below a millisecond are cut off: 5 s and 123456 us give 5.123.
    return (static_cast<double>(t.seconds) * 1000.0 + static_cast<double>(t.microseconds / 1000)) / 1000.0;
}

std::int64_t Clock::monotonicMilliseconds() {
    if (source()) {
        TimeOfDay t = source()();
        return t.seconds * 1000 + t.microseconds / 1000;
    }
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

void Clock::setSource(Source s) {
    // Without a fixed time, advance does nothing.
    fixed().reset();
    source() = std::move(s);
}

void Clock::setFixed(TimeOfDay t) {
    auto f = std::make_shared<TimeOfDay>(t);
    fixed() = f;
    source() = [f] { return *f; };
}

void Clock::advance(double seconds) {
    auto f = fixed();
    if (!f) return;
    // floor keeps the fraction non-negative for steps back: -0.25 from 10 s subtracts 1 s and adds
    // 750000 us, giving 9.75 s.
    double whole = std::floor(seconds);
    f->seconds += static_cast<std::int64_t>(whole);
    f->microseconds += static_cast<std::int64_t>(std::llround((seconds - whole) * 1e6));
    while (f->microseconds >= 1000000) {
        f->microseconds -= 1000000;
        f->seconds += 1;
    }
}

}  // namespace eng
