// The state of the open notebook: the node list, the current node and the change
// flags. Plain public members, read and written by the panes and the commands.
//
// Who owns a node: the list, through its arena, whether the node was loaded or made
// later (NewNode). Taking a node out of the list (a delete, the removal of hidden nodes,
// the undo of a new node) only unlinks it; it stays whole in the arena, where an undo
// can link it in again. No node is ever freed alone: all of them go together with the
// arena when the list is cleared or replaced (ClearNodes, a load). Everything else that
// points at nodes (the current node, the undo history, the tree's items) only refers to
// them, and forgets them when the list is replaced. So no holder needs to know whether
// another one still needs a node, at the price of the bytes of the nodes taken out until
// the notebook is closed.
#pragma once

#include "index/ChangeFlag.h"
#include "index/NodeArena.h"
#include "index/TreeNode.h"

#include <memory>
#include <string>

class DocumentState {
public:
    DocumentState() = default;
    ~DocumentState() { ClearNodes(); }
    DocumentState(const DocumentState&) = delete;
    DocumentState& operator=(const DocumentState&) = delete;

    std::string m_strHome;              // home prefix, put in front of every note file name
    ChangeFlag m_bTreeModified = false; // list changed since it was loaded, stored or started
    ChangeFlag m_bNoteModified = false; // editor text changed since it was loaded or saved
    CTreeNode* m_pHead = nullptr;       // first node; null when the list is empty
    CTreeNode* m_pCurrent = nullptr;

    // Lets go of the list's arena, and so of every node; the head and the current node
    // become null. The flags stay.
    void ClearNodes();
    // Replaces the list with one whose nodes live in arena (ClearNodes first).
    void AdoptList(std::shared_ptr<NodeArena> arena, CTreeNode* head);
    // A node of this list, not linked in yet; the arena is made on first use.
    CTreeNode* NewNode();
    // Takes the nodes of other's list into this list's keeping, as they are linked: they
    // live as long as this list's arena, which keeps other's alive. Gives other's head
    // (nothing is linked in here); other is left without nodes.
    CTreeNode* TakeNodesOf(DocumentState& other);
    // The arena of the list's nodes and loaded bytes; null before the first node. A holder
    // of its bytes (the tree's items show loaded names without a copy) keeps them alive
    // with it, however the list changes meanwhile; a holder of nodes tells by it whether
    // the list is still the one it knew.
    std::shared_ptr<const NodeArena> ShareArena() const { return m_arena; }
    // Makes the first node in list order holding hItem current: 1. None holds it: -1.
    int SelectNodeByItem(HTREEITEM hItem);

private:
    std::shared_ptr<NodeArena> m_arena;
};
