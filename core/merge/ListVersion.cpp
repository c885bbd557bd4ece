#include "merge/ListVersion.h"

#include "index/PieceHash.h"
#include "tree/FullPathIndex.h"

#include <unordered_map>

ListVersion::ListVersion(const DocumentState& doc)
{
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        m_nodes.push_back(node);
    m_parents.resize(m_nodes.size());
    // The number of the parent node: on the branch to the node before while the list
    // keeps the filing order, else from a table of every node walked.
    std::vector<int> branch;
    std::unordered_map<const CTreeNode*, int> numbers;
    bool tableInUse = false;
    auto numberOf = [&](const CTreeNode* parent, int i) {
        if (!tableInUse) {
            while (!branch.empty() && m_nodes[branch.back()] != parent)
                branch.pop_back();
            if (!branch.empty())
                return branch.back();
            tableInUse = true;
            numbers.reserve(m_nodes.size());
            for (int walked = 0; walked < i; ++walked)
                numbers.emplace(m_nodes[walked], walked);
        }
        return numbers.at(parent);
    };
    // The tree builder's own look-up, so that parents are what the tree shows; it only
    // reads the nodes.
    FullPathIndex walked;
    for (int i = 0; i < size(); ++i) {
        const CTreeNode* parent = walked.FindParentAndAdd(const_cast<CTreeNode*>(m_nodes[i]));
        if (m_nodes[i]->m_strPath.empty()) {
            m_parents[i] = kTop;
            branch.clear();
        } else if (!parent) {
            m_parents[i] = kHidden;
        } else {
            const int number = numberOf(parent, i);
            m_parents[i] = hidden(number) ? kHidden : number;
        }
        if (tableInUse)
            numbers.emplace(m_nodes[i], i);
        else
            branch.push_back(i);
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
