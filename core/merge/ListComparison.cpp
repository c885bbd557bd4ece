/*
 * Measures what replacing one node list with another version of it would change, without altering
 * either. Both functions match the list now, as the base, against the version and then follow each
 * current node to its partner. One sums the differences up as counts, the other gives pairs of
 * full paths.
 */
#include "merge/ListComparison.h"

#include "merge/NodeMatch.h"

#include <algorithm>

ListDifference CompareLists(const DocumentState& version, const DocumentState& now)
{
    const ListVersion nowList(now);
    const ListVersion versionList(version);
    const NodeMatch match = MatchNodes(nowList, versionList);
    ListDifference difference;
    difference.nodes = static_cast<std::size_t>(versionList.size());
    // The list now is the base of the match, so -1 here marks a node the version lacks, and -1 in
    // the other direction one it would add.
    difference.removed = static_cast<std::size_t>(std::ranges::count(match.otherOfBase, -1));
    difference.added = static_cast<std::size_t>(std::ranges::count(match.baseOfOther, -1));
    for (int i = 0; i < nowList.size(); ++i) {
        const int other = match.otherOfBase[static_cast<std::size_t>(i)];
        if (other >= 0 && nowList.node(i).m_strName != versionList.node(other).m_strName)
            ++difference.renamed;
    }
    return difference;
}

std::vector<FullPathChange> ChangedFullPaths(const DocumentState& version, const DocumentState& now)
{
    const ListVersion nowList(now);
    const ListVersion versionList(version);
    const NodeMatch match = MatchNodes(nowList, versionList);
    std::vector<FullPathChange> changes;
    for (int i = 0; i < nowList.size(); ++i) {
        const int other = match.otherOfBase[static_cast<std::size_t>(i)];
        // With hidden nodes skipped on both sides, a negative parent below can only mean the top
        // level.
        if (other < 0 || nowList.hidden(i) || versionList.hidden(other))
            continue;
        const int parent = nowList.parent(i);
        const int versionParent = versionList.parent(other);
        const bool sameParent =
            parent < 0 ? versionParent < 0
                       : match.otherOfBase[static_cast<std::size_t>(parent)] == versionParent &&
                             versionParent >= 0;
        const bool followsParent =
            sameParent && nowList.node(i).m_strName == versionList.node(other).m_strName;
        // If A becomes B and keeps its child x, only A is listed.
        if (!followsParent)
            changes.push_back({FullPath(nowList.node(i)), FullPath(versionList.node(other))});
    }
    return changes;
}
