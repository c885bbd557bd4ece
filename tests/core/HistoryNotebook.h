// A notebook with its tree and undo history for tests of changes to the tree, and a
// snapshot of everything an undo must give back.
#pragma once

#include "core/FakeEditableTree.h"
#include "core/NodeListTesting.h"
#include "index/IndexFile.h"
#include "tree/ChildSort.h"
#include "tree/HiddenNodes.h"
#include "tree/NodeDelete.h"
#include "tree/NodeEdit.h"
#include "tree/TreeHistory.h"
#include "tree/TreeMove.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Everything an undo must give back: the nodes themselves in list order with their
// fields, the current node, and the tree as shown.
struct Snapshot {
    // Compared by address, so a node made anew with equal fields does not count as given back.
    std::vector<const CTreeNode*> nodes;
    std::vector<NodeFields> fields;
    const CTreeNode* current = nullptr;
    std::string shown;

    bool operator==(const Snapshot&) const = default;
};

// GoogleTest calls this to print a failed comparison. Node addresses are left out, so snapshots
// that differ only in which node objects they hold print alike.
inline void PrintTo(const Snapshot& snapshot, std::ostream* out)
{
    *out << "shown:\n" << snapshot.shown << "list:";
    for (const NodeFields& fields : snapshot.fields)
        *out << " " << ::testing::PrintToString(fields);
    *out << "\ncurrent: " << (snapshot.current ? snapshot.current->m_strName : "<none>");
}

// A notebook with its tree and history, changed as the tree pane's commands change it.
struct Notebook {
    // Members are destroyed in reverse order, so history and tree go before the document they work
    // on.
    DocumentState doc;
    FakeEditableTree tree;
    TreeHistory history;

    // Loaded, the nodes are the loader's, their fields pointing into the index's bytes;
    // else each is made alone, as the new-node command makes one, with fields of its own.
    explicit Notebook(const std::vector<NodeFields>& list, bool loaded = false)
    {
        if (loaded)
            LoadIndex(doc, IndexBytes(list));
        else
            ListOf(doc, list);
        // Built in both cases before any command runs, since the commands rely on the nodes' item
        // handles.
        tree.Build(doc);
    }

    static std::string IndexBytes(const std::vector<NodeFields>& list)
    {
        std::string bytes;
        // One line per node: path /A, name B and no file gives /A, tab, B, tab, CRLF.
        for (const NodeFields& fields : list)
            bytes += fields.path + '\t' + fields.name + '\t' + fields.file + "\r\n";
        return bytes;
    }

    Snapshot Take() const
    {
        Snapshot snapshot;
        for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
            snapshot.nodes.push_back(node);
        snapshot.fields = Fields(doc);
        snapshot.current = doc.m_pCurrent;
        snapshot.shown = tree.Shown();
        return snapshot;
    }
    CTreeNode* Named(const std::string& name) const
    {
        // With duplicate names the first in list order is returned, and null when there is none.
        for (CTreeNode* node : Nodes(doc))
            if (node->m_strName == name)
                return node;
        return nullptr;
    }

    CTreeNode* NewChild(CTreeNode* parent, const std::string& name)
    {
        CTreeNode* node = doc.NewNode();
        node->m_strPath = FullPath(*parent);
        node->m_strName = name;
        // The commands share this order: open the change, add the nodes it concerns, edit, then
        // commit. Adding after the edit would show the change the new state in place of the old.
        TreeChange change(doc, tree);
        change.Add(node);
        LinkAfter(NewChildAnchor(parent), node);
        node->m_hParent = parent->m_hItem;
        // InsertItem appends, so the new item becomes the parent's last row. The handle must be
        // stored before SetNodeOf can use it.
        node->m_hItem = tree.InsertItem(name, parent->m_hItem);
        tree.SetNodeOf(node->m_hItem, node);
        doc.m_pCurrent = node;
        history.Commit(std::move(change));
        return node;
    }
    void FirstNode(const std::string& name)
    {
        CTreeNode* node = doc.NewNode();
        node->m_strName = name;
        TreeChange change(doc, tree);
        change.Add(node);
        // The head is overwritten, not linked to, so this is for an empty list only; existing
        // nodes would drop out of it.
        doc.m_pHead = doc.m_pCurrent = node;
        tree.Build(doc);
        history.Commit(std::move(change));
    }
    void Rename(CTreeNode* node, const std::string& name)
    {
        TreeChange change(doc, tree);
        change.AddShownSubtree(node);
        // Read before RenameNode, because the full path is worked out from the node's current
        // fields. Renaming a top-level A to Z notes the prefix /A becoming /Z.
        const std::string oldFullPath = FullPath(*node);
        RenameNode(node, name);
        // A hidden node has no item, and SetItemText would throw on its null handle.
        if (node->m_hItem)
            tree.SetItemText(node->m_hItem, name);
        change.NotePathPrefix(oldFullPath, FullPath(*node));
        history.Commit(std::move(change));
    }
    void SetFile(CTreeNode* node, const std::string& file)
    {
        TreeChange change(doc, tree);
        // Just this node's file changes, so neither the subtree nor a path prefix needs noting.
        change.Add(node);
        node->m_strFile = file;
        history.Commit(std::move(change));
    }
    void Delete(CTreeNode* node)
    {
        TreeChange change(doc, tree);
        change.AddShownSubtree(node);
        // RemoveItem takes the whole subtree below the item with it, so a further call for a
        // descendant would throw.
        DeleteNode(doc, node, [this](HTREEITEM item) { tree.RemoveItem(item); });
        history.Commit(std::move(change));
    }
    bool Move(CTreeNode* node, const std::optional<TreePlace>& place)
    {
        // An absent place is refused before any change is opened.
        if (!place)
            return false;
        TreeChange change(doc, tree);
        change.AddShownSubtree(node);
        const std::string oldFullPath = FullPath(*node);
        // On refusal the change goes out of scope uncommitted, so the history gets no entry for a
        // move that did not happen.
        if (MoveNode(doc, tree, node, *place) != PlaceRefusal::None)
            return false;
        change.NotePathPrefix(oldFullPath, FullPath(*node));
        history.Commit(std::move(change));
        return true;
    }
    bool Attach(const HiddenGroup& group, CTreeNode* parent)
    {
        TreeChange change(doc, tree);
        // The nodes are added one by one from the group, while AttachHiddenGroup has yet to give
        // them a place in the tree.
        for (CTreeNode* node : group.nodes)
            change.Add(node);
        if (AttachHiddenGroup(doc, tree, group, parent) != PlaceRefusal::None)
            return false;
        history.Commit(std::move(change));
        return true;
    }
    bool Sort(CTreeNode* parent, const NodeOrder& before)
    {
        TreeChange change(doc, tree);
        // Each child is added with everything shown below it, because a subtree has to follow its
        // top node when the children change order.
        for (CTreeNode* child : ShownChildren(tree, parent))
            change.AddShownSubtree(child);
        // False leaves the history without an entry, as with a refused move.
        if (!SortChildren(doc, tree, parent, before))
            return false;
        history.Commit(std::move(change));
        return true;
    }
    void Remove(const HiddenGroup& group)
    {
        // The group's nodes are added while they are still in the list, since RemoveHiddenGroup
        // takes them out.
        TreeChange change(doc, tree);
        for (CTreeNode* node : group.nodes)
            change.Add(node);
        RemoveHiddenGroup(doc, group);
        history.Commit(std::move(change));
    }
};
