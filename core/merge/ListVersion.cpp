#include "merge/ListVersion.h"

#include "index/PieceHash.h"
#include "tree/FullPathIndex.h"

#include <unordered_map>

ListVersion::ListVersion(const DocumentState& doc)
{
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        m_nodes.push_back(node);
    m_parents.resize(m_nodes.size());
    std::unordered_map<const CTreeNode*, int> numbers;
    numbers.reserve(m_nodes.size());
    // The tree builder's own look-up, so that parents are what the tree shows; it only
    // reads the nodes.
    FullPathIndex walked;
    for (int i = 0; i < size(); ++i) {
        numbers.emplace(m_nodes[i], i);
        const CTreeNode* parent = walked.FindParentAndAdd(const_cast<CTreeNode*>(m_nodes[i]));
        if (m_nodes[i]->m_strPath.empty())
            m_parents[i] = kTop;
        else if (!parent || hidden(numbers.at(parent)))
            m_parents[i] = kHidden;
        else
            m_parents[i] = numbers.at(parent);
    }
}

std::uint64_t FullPathHash(std::string_view position, std::string_view name)
{
    PieceHash hash;
    hash.Add(position);
    hash.Add('/');
    hash.Add(name);
    return hash.Value();
}
