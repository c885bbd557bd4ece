#include "merge/ConflictCopyMerge.h"

#include "history/History.h"
#include "index/IndexFile.h"

#include <algorithm>
#include <functional>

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

// The lines of a text as sorted hashes, so that two texts are compared by one walk
// through both: the choice of a version needs no byte-exact answer.
class LineHashes {
public:
    explicit LineHashes(std::string_view text)
    {
        ForEachLine(text, [this](std::string_view line) {
            m_hashes.push_back(std::hash<std::string_view>{}(line));
        });
        std::ranges::sort(m_hashes);
    }

    struct Distance {
        long shared = 0; // lines both have, as often as both have them
        long apart = 0;  // lines one of them has more often than the other
    };
    Distance DistanceTo(const LineHashes& other) const
    {
        Distance distance;
        auto mine = m_hashes.begin();
        auto theirs = other.m_hashes.begin();
        while (mine != m_hashes.end() && theirs != other.m_hashes.end()) {
            if (*mine == *theirs) {
                ++distance.shared;
                ++mine;
                ++theirs;
            } else if (*mine < *theirs) {
                ++mine;
            } else {
                ++theirs;
            }
        }
        distance.apart =
            static_cast<long>(m_hashes.size() + other.m_hashes.size()) - 2 * distance.shared;
        return distance;
    }

private:
    std::vector<std::size_t> m_hashes;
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
    const LineHashes copyLines(copy);
    const LineHashes oursLines(ours);
    std::optional<std::size_t> best;
    long bestApart = 0;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const LineHashes version(versions[i]);
        const LineHashes::Distance fromCopy = copyLines.DistanceTo(version);
        const LineHashes::Distance fromOurs = oursLines.DistanceTo(version);
        const long apart = fromCopy.apart + fromOurs.apart;
        // Newest first: a later one as near is older.
        if (fromCopy.shared + fromOurs.shared > 0 && (!best || apart <= bestApart)) {
            best = i;
            bestApart = apart;
        }
    }
    return best;
}

std::string CommonBase(std::string_view copy, std::string_view ours,
                       const std::vector<std::string>& kept)
{
    const std::optional<std::size_t> common = CommonVersion(copy, ours, kept);
    return common ? kept[*common] : std::string();
}

MergeResult MergeConflictCopy(std::string_view copy, const std::vector<std::string>& kept,
                              const DocumentState& ours, std::string_view mark)
{
    return MergeIndexes(CommonBase(copy, StoreIndex(ours), kept), copy, ours, mark);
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
