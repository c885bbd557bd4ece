#include "merge/ConflictCopyMerge.h"

#include "history/History.h"

#include <unordered_map>

namespace {

// Calls take(line) for every line, without its line end.
template <typename Take> void ForEachLine(std::string_view bytes, Take take)
{
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        take(line);
        if (end == bytes.npos)
            break;
        bytes.remove_prefix(end + 1);
    }
}

} // namespace

bool LooksLikeIndex(std::string_view bytes)
{
    if (bytes.find('\0') != bytes.npos)
        return false;
    bool looks = true;
    ForEachLine(bytes, [&looks](std::string_view line) {
        const std::size_t tab = line.find('\t');
        looks = looks && tab != line.npos && line.find('\t', tab + 1) != line.npos &&
                (tab == 0 || line.starts_with('/'));
    });
    return looks;
}

std::optional<std::size_t> CommonVersion(std::string_view copy,
                                         const std::vector<std::string>& versions)
{
    std::unordered_map<std::string_view, long> copyLines;
    long copyCount = 0;
    ForEachLine(copy, [&](std::string_view line) {
        ++copyLines[line];
        ++copyCount;
    });
    std::optional<std::size_t> best;
    long bestApart = 0;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        std::unordered_map<std::string_view, long> counts = copyLines;
        long shared = 0;
        long versionCount = 0;
        ForEachLine(versions[i], [&](std::string_view line) {
            ++versionCount;
            const auto found = counts.find(line);
            if (found != counts.end() && found->second > 0) {
                --found->second;
                ++shared;
            }
        });
        const long apart = copyCount + versionCount - 2 * shared;
        // Newest first: a later one as near is older.
        if (shared > 0 && (!best || apart <= bestApart)) {
            best = i;
            bestApart = apart;
        }
    }
    return best;
}

MergeResult MergeConflictCopy(std::string_view copy, const std::vector<std::string>& kept,
                              const DocumentState& ours, std::string_view mark)
{
    const std::optional<std::size_t> common = CommonVersion(copy, kept);
    return MergeIndexes(common ? std::string_view(kept[*common]) : std::string_view(), copy, ours,
                        mark);
}

std::vector<std::string> KeptVersions(History& history, const std::filesystem::path& index,
                                      std::size_t limit)
{
    std::vector<std::string> kept;
    try {
        for (const HistoryVersion& version : history.Versions(index)) {
            if (kept.size() == limit)
                break;
            if (version.damaged)
                continue;
            try {
                kept.push_back(history.Read(version.id));
            } catch (const HistoryError&) {
                // A damaged version is one fewer to choose from.
            }
        }
    } catch (const HistoryError&) {
        // Without the history, the copy's nodes are added.
    }
    return kept;
}
