/*
 * Joins the path and name of each listed node that has a tree item into one byte string, and keeps
 * an entry of offsets for each. The constructor walks the list twice, first to measure, then to
 * fill. Exact lookups go through a hash map whose keys are views into that string; searches by
 * pattern walk the entries in list order.
 */
#include "links/NodePathTable.h"

NodePathTable::NodePathTable(const CTreeNode* head)
{
    std::size_t bytes = 0;
    for (const CTreeNode* node = head; node; node = node->m_pNext) {
        if (node->m_hItem) {
            bytes += node->m_strPath.size() + 1 + node->m_strName.size();
            m_entries.push_back({node->m_hItem, 0, 0, 0});
        }
    }
    // Reserved whole, so that the views the map keeps stay where they point.
    m_bytes.reserve(bytes);
    std::size_t entry = 0;
    for (const CTreeNode* node = head; node; node = node->m_pNext) {
        if (!node->m_hItem)
            continue;
        Entry& e = m_entries[entry++];
        e.offset = m_bytes.size();
        m_bytes.append(node->m_strPath.view()).append("/");
        // With path "/a" and name "b" the bytes are "/a/b", nameStart is 3 and size is 4.
        e.nameStart = m_bytes.size() - e.offset;
        m_bytes.append(node->m_strName.view());
        e.size = m_bytes.size() - e.offset;
    }
    m_byPath.reserve(m_entries.size());
    // A path already in the map is kept, so the first of several equal paths wins.
    for (std::size_t at = 0; at < m_entries.size(); ++at)
        m_byPath.try_emplace(Path(at), at);
}

std::string_view NodePathTable::Path(std::size_t entry) const
{
    const Entry& e = m_entries[entry];
    return std::string_view(m_bytes).substr(e.offset, e.size);
}

std::string_view NodePathTable::Name(std::size_t entry) const
{
    return Path(entry).substr(m_entries[entry].nameStart);
}

std::size_t NodePathTable::Find(std::string_view fullPath) const
{
    const auto found = m_byPath.find(fullPath);
    return found == m_byPath.end() ? npos : found->second;
}

std::vector<std::size_t> NodePathTable::Holding(const FindPattern& pattern, std::size_t limit) const
{
    std::vector<std::size_t> found;
    std::vector<bool> inName(m_entries.size(), false);
    for (std::size_t at = 0; at < m_entries.size() && found.size() < limit; ++at) {
        if (pattern.Next(Name(at)) != FindPattern::npos) {
            inName[at] = true;
            found.push_back(at);
        }
    }
    // Runs only while there is room, and skips nodes already found by name.
    for (std::size_t at = 0; at < m_entries.size() && found.size() < limit; ++at) {
        if (!inName[at] && pattern.Next(Path(at)) != FindPattern::npos)
            found.push_back(at);
    }
    return found;
}
