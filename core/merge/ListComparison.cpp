#include "merge/ListComparison.h"

#include "links/LinkRewrite.h"
#include "merge/NodeMatch.h"

#include <algorithm>

ListDifference CompareLists(const DocumentState& version, const DocumentState& now)
{
    const ListVersion nowList(now);
    const ListVersion versionList(version);
    const NodeMatch match = MatchNodes(nowList, versionList);
    ListDifference difference;
    difference.nodes = static_cast<std::size_t>(versionList.size());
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
    std::vector<bool> changed(static_cast<std::size_t>(nowList.size()), false);
    std::vector<FullPathChange> changes;
    for (int i = 0; i < nowList.size(); ++i) {
        const int other = match.otherOfBase[static_cast<std::size_t>(i)];
        if (other < 0 || nowList.hidden(i) || versionList.hidden(other))
            continue;
        std::string before = FullPath(nowList.node(i));
        std::string after = FullPath(versionList.node(other));
        if (before == after)
            continue;
        changed[static_cast<std::size_t>(i)] = true;
        const int parent = nowList.parent(i);
        const bool followsParent =
            parent >= 0 && changed[static_cast<std::size_t>(parent)] &&
            match.otherOfBase[static_cast<std::size_t>(parent)] == versionList.parent(other) &&
            nowList.node(i).m_strName == versionList.node(other).m_strName;
        if (!followsParent)
            changes.push_back({std::move(before), std::move(after)});
    }
    std::ranges::reverse(changes);
    std::vector<FullPathChange> followable;
    for (FullPathChange& change : changes) {
        const bool takesWritten =
            std::ranges::any_of(followable, [&](const FullPathChange& earlier) {
                return NamesNodeOrBelow(earlier.after, change.before);
            });
        if (!takesWritten)
            followable.push_back(std::move(change));
    }
    return followable;
}
