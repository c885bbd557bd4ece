#include "history/KeepingRules.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace {

int DayOf(const std::tm& local)
{
    return (local.tm_year * 12 + local.tm_mon) * 32 + local.tm_mday;
}

int MonthOf(const std::tm& local)
{
    return local.tm_year * 12 + local.tm_mon;
}

} // namespace

std::vector<bool> KeptByRules(const std::vector<DatedVersion>& versions, HistoryTime now)
{
    // Each file's versions newest first, so that the first one met in a day or a month
    // is the one that day or month keeps.
    std::vector<std::size_t> order(versions.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const DatedVersion& x = versions[a];
        const DatedVersion& y = versions[b];
        if (x.file != y.file)
            return x.file < y.file;
        if (x.time != y.time)
            return x.time > y.time;
        return x.id > y.id;
    });
    const HistoryTime everyVersionSince = now - kKeepEveryVersion;
    const HistoryTime dailySince = everyVersionSince - kKeepDaily;

    std::vector<bool> kept(versions.size(), false);
    std::unordered_set<int> days;
    std::unordered_set<int> months;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const DatedVersion& version = versions[order[i]];
        const bool newestOfFile = i == 0 || versions[order[i - 1]].file != version.file;
        if (newestOfFile) {
            days.clear();
            months.clear();
        }
        // The newest takes its day or month too: it is that day's last state.
        bool firstOfPeriod = true;
        if (version.time < dailySince)
            firstOfPeriod = months.insert(MonthOf(LocalCalendarTime(version.time))).second;
        else if (version.time < everyVersionSince)
            firstOfPeriod = days.insert(DayOf(LocalCalendarTime(version.time))).second;
        kept[order[i]] = newestOfFile || firstOfPeriod;
    }
    return kept;
}
