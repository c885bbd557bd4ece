// Sorting the current node's children, by name as people read them (the system's
// collation for Chinese: pinyin; Latin letters alphabetically) or by the names' bytes in
// the code page. One change of the tree, undone as one.
#include "CodePage.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "Resource.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QScopedValueRollback>
#include <unordered_map>

void CLeftView::RegisterSortCommands()
{
    const auto enableSort = [this](CommandState& state) {
        const CTreeNode* current = m_doc ? m_doc->m_pCurrent : nullptr;
        state.enabled = current && current->m_hItem && m_nodeTree.ChildCount(current->m_hItem) > 1;
    };
    onCommand(ID_NODE_SORT_BY_NAME, [this] {
        const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        // A key per child, made once: comparing keys costs what comparing bytes does.
        std::unordered_map<const CTreeNode*, QCollatorSortKey> keys;
        if (m_doc && m_doc->m_pCurrent)
            for (const CTreeNode* child : ShownChildren(m_nodeTree, m_doc->m_pCurrent))
                keys.emplace(child, collator.sortKey(FromCodePage(child->m_strName)));
        SortCurrentChildren([&keys](const CTreeNode& a, const CTreeNode& b) {
            return keys.at(&a).compare(keys.at(&b)) < 0;
        });
    });
    onUpdate(ID_NODE_SORT_BY_NAME, enableSort);
    onCommand(ID_NODE_SORT_BY_CODE, [this] { SortCurrentChildren(NameBytesBefore); });
    onUpdate(ID_NODE_SORT_BY_CODE, enableSort);
}

void CLeftView::SortCurrentChildren(const NodeOrder& before)
{
    if (!m_doc || !m_doc->m_pCurrent || !m_doc->m_pCurrent->m_hItem)
        return;
    CPlumaroDoc& doc = *m_doc;
    CTreeNode* parent = doc.m_pCurrent;
    TreeChange change(doc, m_nodeTree);
    for (CTreeNode* child : ShownChildren(m_nodeTree, parent))
        change.AddShownSubtree(child);
    {
        QScopedValueRollback quiet(m_bQuietSelection, true);
        if (!SortChildren(doc, m_nodeTree, parent, before))
            return;
    }
    m_history.Commit(std::move(change));
    ShowNodeItem(parent);
}
