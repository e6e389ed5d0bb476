#pragma once

// The hearts the player owns, kept in the key-value store and read afresh at
// every use.
class HeartDataHander {
public:
    HeartDataHander() = delete;

    static constexpr const char* kHeartKey = "heartData_hasNums_qmtr";

    // 0 when nothing was ever stored.
    static int getHasHeartNums();
    static void addHeartNums(int n);
    // Refuses (false, nothing stored) when fewer than n hearts are owned.
    static bool subtractHeartNums(int n);
};
