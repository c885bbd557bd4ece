// One kept version of a file, as the history lists it.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

// Microseconds, so that two saves in one second stay in order.
using HistoryTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

inline HistoryTime HistoryNow()
{
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

// The calendar in the user's time zone: what days and months are.
inline std::tm LocalCalendarTime(HistoryTime time)
{
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

using VersionId = std::int64_t;

struct HistoryVersion {
    VersionId id = 0;
    HistoryTime time;
    std::uint64_t size = 0;
    std::string hash; // SHA-256 of the content, in hexadecimal as sha256sum gives it
    // A read, or a thinning, found its pieces missing or not giving its hash: it can
    // never be read. Looking for that at every listing would mean going through every
    // version's list of pieces.
    bool damaged = false;
};
