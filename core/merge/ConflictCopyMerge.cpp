#include "merge/ConflictCopyMerge.h"

#include "history/History.h"
#include "index/IndexFile.h"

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

// The lines of a text, each with how often it occurs.
class LineCounts {
public:
    explicit LineCounts(std::string_view text)
    {
        ForEachLine(text, [this](std::string_view line) {
            ++m_counts[line];
            ++m_lines;
        });
    }

    struct Distance {
        long shared = 0; // lines both have, as often as both have them
        long apart = 0;  // lines one of them has more often than the other
    };
    Distance DistanceTo(std::string_view other) const
    {
        std::unordered_map<std::string_view, long> left = m_counts;
        Distance distance;
        long otherLines = 0;
        ForEachLine(other, [&](std::string_view line) {
            ++otherLines;
            const auto found = left.find(line);
            if (found != left.end() && found->second > 0) {
                --found->second;
                ++distance.shared;
            }
        });
        distance.apart = m_lines + otherLines - 2 * distance.shared;
        return distance;
    }

private:
    std::unordered_map<std::string_view, long> m_counts;
    long m_lines = 0;
};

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

std::optional<std::size_t> CommonVersion(std::string_view copy, std::string_view ours,
                                         const std::vector<std::string>& versions)
{
    const LineCounts copyLines(copy);
    const LineCounts oursLines(ours);
    std::optional<std::size_t> best;
    long bestApart = 0;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const LineCounts::Distance fromCopy = copyLines.DistanceTo(versions[i]);
        const LineCounts::Distance fromOurs = oursLines.DistanceTo(versions[i]);
        const long apart = fromCopy.apart + fromOurs.apart;
        // Newest first: a later one as near is older.
        if (fromCopy.shared + fromOurs.shared > 0 && (!best || apart <= bestApart)) {
            best = i;
            bestApart = apart;
        }
    }
    return best;
}

MergeResult MergeConflictCopy(std::string_view copy, const std::vector<std::string>& kept,
                              const DocumentState& ours, std::string_view mark)
{
    const std::optional<std::size_t> common = CommonVersion(copy, StoreIndex(ours), kept);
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
