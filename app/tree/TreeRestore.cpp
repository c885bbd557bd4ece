// Putting a kept version of the index in place of the tree: the version's nodes join the
// list's arena, the nodes there now leave the list, and the tree is built anew; all of it
// one change, so that one undo brings the tree back as it was.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <QScopedValueRollback>

namespace {

// The node that is the same as node: of the same place, name and note file; else the
// first of the same note file. Null when there is none.
CTreeNode* SameNode(const std::vector<CTreeNode*>& nodes, const CTreeNode* node)
{
    if (!node)
        return nullptr;
    CTreeNode* sameFile = nullptr;
    for (CTreeNode* candidate : nodes) {
        if (candidate->m_strFile != node->m_strFile)
            continue;
        if (candidate->m_strPath == node->m_strPath && candidate->m_strName == node->m_strName)
            return candidate;
        if (!sameFile && !node->m_strFile.empty())
            sameFile = candidate;
    }
    return sameFile;
}

} // namespace

bool CLeftView::ReplaceTree(std::string_view indexBytes)
{
    if (!m_doc)
        return false;
    CPlumaroDoc& doc = *m_doc;
    // Every node becomes another one: the note shown goes, after the offer to save it.
    if (!OfferToSaveEditedNote())
        return false;

    DocumentState version;
    LoadIndex(version, indexBytes);
    std::vector<CTreeNode*> nodes;
    for (const CTreeNode* node = version.m_pHead; node; node = node->m_pNext) {
        CTreeNode* copy = doc.NewNode();
        copy->m_strPath = node->m_strPath.view();
        copy->m_strName = node->m_strName.view();
        copy->m_strFile = node->m_strFile.view();
        nodes.push_back(copy);
    }
    CTreeNode* const current = SameNode(nodes, doc.m_pCurrent);

    TreeChange change(doc, m_nodeTree);
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        change.Add(node);
    for (CTreeNode* node : nodes)
        change.Add(node);
    {
        QScopedValueRollback quiet(m_bQuietSelection, true);
        TreeModel::BulkFill fill(*m_tree);
        for (CTreeNode* node = doc.m_pHead; node;) {
            CTreeNode* const next = node->m_pNext;
            node->m_pPrev = node->m_pNext = nullptr;
            node->m_hItem = node->m_hParent = nullptr;
            node = next;
        }
        doc.m_pHead = nullptr;
        CTreeNode* last = nullptr;
        for (CTreeNode* node : nodes) {
            node->m_pPrev = last;
            (last ? last->m_pNext : doc.m_pHead) = node;
            last = node;
        }
        BuildTree(doc, *m_tree);
    }
    RememberNodesOfItems();
    if (current)
        doc.m_pCurrent = current;
    doc.m_bTreeModified = true;
    m_history.Commit(std::move(change));
    ShowNodeItem(doc.m_pCurrent);
    doc.ShowCurrentNote();
    return true;
}
