#include "merge/ListVersion.h"

#include <string_view>
#include <unordered_map>

ListVersion::ListVersion(const DocumentState& doc)
{
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        m_nodes.push_back(node);
    m_parents.resize(m_nodes.size());
    m_fullPaths.reserve(m_nodes.size());
    // The first node of each full path, as the tree builder finds parents.
    std::unordered_map<std::string_view, int> firstOfFullPath;
    firstOfFullPath.reserve(m_nodes.size());
    for (int i = 0; i < size(); ++i) {
        const CTreeNode& current = *m_nodes[i];
        m_fullPaths.push_back(FullPath(current));
        if (current.m_strPath.empty()) {
            m_parents[i] = kTop;
        } else {
            const auto found = firstOfFullPath.find(current.m_strPath.view());
            m_parents[i] =
                found == firstOfFullPath.end() || hidden(found->second) ? kHidden : found->second;
        }
        firstOfFullPath.try_emplace(m_fullPaths.back(), i);
    }
}
