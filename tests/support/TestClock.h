#pragma once

#include <algorithm>
#include <cstdint>

#include "app/MenuItemSpritePem.h"

namespace testsupport {

// A fixed time of day for the next test of the run: well after the previous
// test's, and after the last press of any button. The buttons share their
// last-press time for the whole run, so a test whose clock started before
// an earlier test's presses would have its first tap refused.
inline std::int64_t nextTestClockStart() {
    static std::int64_t start = 1'700'000'000;
    start = std::max(start + 1000, static_cast<std::int64_t>(MenuItemSpritePem::getLastActivateTime()) + 1);
    return start;
}

}  // namespace testsupport
