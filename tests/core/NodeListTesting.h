// Helpers for tests of the node list: build a list from fields, read the fields back.
#pragma once

#include "index/DocumentState.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

struct NodeFields {
    std::string path;
    std::string name;
    std::string file;
    friend bool operator==(const NodeFields&, const NodeFields&) = default;
};

inline void PrintTo(const NodeFields& fields, std::ostream* out)
{
    *out << "{" << ::testing::PrintToString(fields.path) << ", "
         << ::testing::PrintToString(fields.name) << ", " << ::testing::PrintToString(fields.file)
         << "}";
}

// Replaces the document's list with nodes of these fields, linked both ways.
inline void ListOf(DocumentState& doc, const std::vector<NodeFields>& nodes)
{
    doc.ClearNodes();
    CTreeNode* last = nullptr;
    for (const NodeFields& fields : nodes) {
        CTreeNode* node = doc.NewNode();
        node->m_strPath = fields.path;
        node->m_strName = fields.name;
        node->m_strFile = fields.file;
        node->m_pPrev = last;
        (last ? last->m_pNext : doc.m_pHead) = node;
        last = node;
    }
}

inline std::vector<NodeFields> Fields(const DocumentState& doc)
{
    std::vector<NodeFields> nodes;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        nodes.push_back({node->m_strPath.str(), node->m_strName.str(), node->m_strFile.str()});
    return nodes;
}

// The nodes in list order, for tests that look at one of them.
inline std::vector<CTreeNode*> Nodes(const DocumentState& doc)
{
    std::vector<CTreeNode*> nodes;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        nodes.push_back(node);
    return nodes;
}
