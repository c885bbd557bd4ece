// The state of the open notebook: the node list, the current node and the change
// flags. Plain public members, read and written by the panes and the commands.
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

    // Frees every node made with new and lets go of the list's arena; the head and the
    // current node become null. The flags stay.
    void ClearNodes();
    // Replaces the list with one whose nodes live in arena (ClearNodes first).
    void AdoptList(std::shared_ptr<NodeArena> arena, CTreeNode* head);
    // The arena of the list, made on first use; nodes made with new work as well.
    NodeArena& Arena();
    // Keeps the arena's nodes and bytes alive for a holder of nodes taken out of the
    // list (an undo), however the list changes meanwhile.
    std::shared_ptr<const NodeArena> ShareArena() const { return m_arena; }
    // Makes the first node in list order holding hItem current: 1. None holds it: -1.
    int SelectNodeByItem(HTREEITEM hItem);

private:
    std::shared_ptr<NodeArena> m_arena;
};
