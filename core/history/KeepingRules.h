// Which versions the history keeps as they age: every version of the last seven days,
// then the last of each day for ninety days, then the last of each month; the newest
// version of every file always. Days and months are the user's, in local time.
#pragma once

#include "history/HistoryVersion.h"

#include <chrono>
#include <cstdint>
#include <vector>

inline constexpr std::chrono::days kKeepEveryVersion{7};
inline constexpr std::chrono::days kKeepDaily{90}; // after the seven days

struct DatedVersion {
    VersionId id = 0;
    std::int64_t file = 0;
    HistoryTime time;
};

// For each version, in the order given, whether the rules keep it at now. A version
// dated after now (the clock was put back) counts as new.
std::vector<bool> KeptByRules(const std::vector<DatedVersion>& versions, HistoryTime now);
