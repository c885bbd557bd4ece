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
    difference.removed = static_cast<std::size_t>(std::ranges::count(match.otherOfBase, -1));
    difference.added = static_cast<std::size_t>(std::ranges::count(match.baseOfOther, -1));
    for (int i = 0; i < nowList.size(); ++i) {
        const int other = match.otherOfBase[static_cast<std::size_t>(i)];
        if (other >= 0 && nowList.node(i).m_strName != versionList.node(other).m_strName)
            ++difference.renamed;
    }
    return difference;
}
