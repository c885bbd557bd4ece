// Undo and redo of tree changes. A change records the nodes it touches as they were
// before it and as they are after it (their place in the list, their fields, their place
// in the tree) and the current node; undo and redo put those nodes back as recorded and
// leave the rest of the list and the tree alone, so they cost what the change touched.
// The history only refers to the nodes, which stay in the list's arena however long it
// keeps them (DocumentState.h).
#pragma once

#include "index/DocumentState.h"
#include "tree/EditableTree.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A node's place in one state of the document.
struct RecordedPlace {
    CTreeNode* prev = nullptr;   // its predecessor in the list
    CTreeNode* parent = nullptr; // the node of its parent item; null at the top level
    int row = -1;                // among its parent's children
    int depth = 0;               // items above it
    bool linked = false;         // in the list
    bool shown = false;          // has an item

    bool SamePlace(const RecordedPlace& other) const;
};

// A change being made: made before it, told of every node it will touch.
class TreeChange {
public:
    // Notes the current node.
    TreeChange(const DocumentState& doc, const EditableTree& tree);
    TreeChange(TreeChange&&) = default;

    // Records node as it is now; a node not in the list yet counts as outside it.
    void Add(CTreeNode* node);
    // The node and every node shown below it.
    void AddShownSubtree(CTreeNode* node);
    // The change puts newFullPath in place of oldFullPath at the front of positions:
    // those are recorded by the two paths alone.
    void NotePathPrefix(std::string oldFullPath, std::string newFullPath);

private:
    friend class TreeHistory;
    const DocumentState* m_doc;
    const EditableTree* m_tree;
    std::vector<CTreeNode*> m_nodes;
    std::unordered_set<CTreeNode*> m_added;
    // Nodes whose shown subtree is added whole, so that nested subtrees cost their
    // nodes once.
    std::unordered_set<const CTreeNode*> m_subtreesAdded;
    std::vector<RecordedPlace> m_before;
    std::vector<std::array<std::string, 3>> m_fieldsBefore; // position, name, file
    std::unordered_map<HTREEITEM, int> m_depths;
    CTreeNode* m_currentBefore;
    std::string m_oldPrefix;
    std::string m_newPrefix;
};

class TreeHistory {
public:
    // The newest changes always kept, however large; older ones up to kMaxLevels while
    // the records stay under kMemoryBudget bytes.
    static constexpr std::size_t kMinLevels = 20;
    static constexpr std::size_t kMaxLevels = 100;
    static constexpr std::size_t kMemoryBudget = std::size_t{64} << 20;

    TreeHistory();
    ~TreeHistory();
    TreeHistory(const TreeHistory&) = delete;
    TreeHistory& operator=(const TreeHistory&) = delete;

    // Records the change's nodes as they are now, after it; a change that left them all
    // as they were and the current node too is dropped. Ends what could be redone.
    void Commit(TreeChange change);
    // What the last change did beyond the tree (links rewritten in notes), run with its
    // undo (true) and its redo (false), after the tree is put back.
    void AlongWithLast(std::function<void(bool undo)> alongside);
    // Work beyond the tree alone (notes replaced) as a step of its own: undo and redo run
    // alongside and leave the tree, its current node and its changed flag as they are.
    // Ends what could be redone.
    void CommitAlongside(const DocumentState& doc, std::function<void(bool undo)> alongside);

    // A change that linked another list in place of the whole one, as it is now: before
    // holds the nodes of the list before it in order, currentBefore its current node.
    // Undo and redo link the one list or the other in and build the tree anew, so that a
    // change of every node costs what an open does. Ends what could be redone.
    void CommitReplacement(const DocumentState& doc, std::vector<CTreeNode*> before,
                           CTreeNode* currentBefore);

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Whether the next undo (redo) makes another node than current the current one, or
    // gives current another note file.
    bool WouldChangeNote(bool undo, const CTreeNode* current) const;
    // Puts the nodes of the last change back as they were before it (after it, for a
    // redo), and the current node; marks the tree changed. The changes of a list that
    // has been replaced since are forgotten instead.
    void Undo(DocumentState& doc, EditableTree& tree);
    void Redo(DocumentState& doc, EditableTree& tree);

    // Forgets everything; the owner of the list calls it when the list is replaced.
    void Clear();

private:
    struct Entry;
    void Apply(DocumentState& doc, EditableTree& tree, const Entry& entry, bool toBefore);
    void ApplyReplacement(DocumentState& doc, EditableTree& tree, const Entry& entry,
                          bool toBefore);
    void Push(std::unique_ptr<Entry> entry);
    // Clears the history when its changes were made to another list than doc's, whose
    // nodes may be gone.
    void ForgetOtherList(const DocumentState& doc);
    std::size_t RecordedBytes() const;

    std::deque<std::unique_ptr<Entry>> m_undo;
    std::vector<std::unique_ptr<Entry>> m_redo;
    std::weak_ptr<const NodeArena> m_list; // the arena of the nodes the changes name
};
