// The tree pane's items as the tree edits see them: the model's items, each knowing the
// node it shows.
#pragma once

#include "TreeModel.h"
#include "tree/EditableTree.h"
#include "tree/NodeEdit.h"
#include "tree/TreeBuilder.h"

#include <cstdint>

class NodeTree : public EditableTree {
public:
    NodeTree(TreeModel& model, const DocumentState& doc) : m_model(model), m_doc(doc) {}

    HTREEITEM InsertItemAt(std::string_view text, HTREEITEM parent, int row) override
    {
        return m_model.InsertItemAt(text, parent, row);
    }
    void MoveItem(HTREEITEM item, HTREEITEM parent, int row) override
    {
        m_model.MoveItem(item, parent, row);
    }
    void ReorderChildren(HTREEITEM parent, std::span<const HTREEITEM> order) override
    {
        m_model.ReorderChildren(parent, order);
    }
    void RemoveItems(std::span<const HTREEITEM> items) override { m_model.DeleteItems(items); }
    void SetItemText(HTREEITEM item, std::string_view text) override
    {
        m_model.SetItemText(item, text);
    }
    HTREEITEM ParentItem(HTREEITEM item) const override { return m_model.GetParentItem(item); }
    int ChildCount(HTREEITEM parent) const override { return m_model.GetChildCount(parent); }
    HTREEITEM ChildAt(HTREEITEM parent, int row) const override
    {
        return m_model.GetChildItem(parent, row);
    }
    int RowOf(HTREEITEM item) const override { return m_model.GetItemRow(item); }

    // Every item the pane makes remembers its node; the list is asked only as a fallback.
    CTreeNode* NodeOf(HTREEITEM item) const override
    {
        if (auto* node = reinterpret_cast<CTreeNode*>(m_model.GetItemData(item)))
            return node;
        CTreeNode* node = NodeHoldingItem(m_doc, item);
        m_model.SetItemData(item, reinterpret_cast<std::uintptr_t>(node));
        return node;
    }
    void SetNodeOf(HTREEITEM item, CTreeNode* node) override
    {
        m_model.SetItemData(item, reinterpret_cast<std::uintptr_t>(node));
    }
    // Each item remembers the node shown by it, so that a selection finds its node
    // without walking the list. No other node ever gets that item: items are made one
    // per node and never reused before the tree is rebuilt. A node leaves the list with
    // its item (delete) or having none (hidden nodes removed); it stays in the list's
    // arena until the whole list is replaced, which is followed by a rebuild before any
    // selection can happen.
    void Rebuild(DocumentState& doc) override
    {
        {
            TreeModel::BulkFill fill(m_model);
            BuildTree(doc, m_model);
        }
        for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
            if (node->m_hItem)
                SetNodeOf(node->m_hItem, node);
    }

private:
    TreeModel& m_model;
    const DocumentState& m_doc;
};
