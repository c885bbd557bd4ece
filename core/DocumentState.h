// The state of the open notebook: the node list, the current node and the change
// flags. Plain public members, read and written by the panes and the commands.
#pragma once

#include "TreeNode.h"

#include <string>

class DocumentState {
public:
    DocumentState() = default;
    ~DocumentState() { ClearNodes(); }
    DocumentState(const DocumentState&) = delete;
    DocumentState& operator=(const DocumentState&) = delete;

    std::string m_strHome;        // home prefix, put in front of every note file name
    bool m_bTreeModified = false; // list changed since it was loaded, stored or started
    bool m_bNoteModified = false; // editor text changed since it was loaded or saved
    CTreeNode* m_pHead = nullptr; // first node; null when the list is empty
    CTreeNode* m_pCurrent = nullptr;

    // Frees every node; the head and the current node become null. The flags stay.
    void ClearNodes();
    // Makes the first node in list order holding hItem current: 1. None holds it: -1.
    int SelectNodeByItem(HTREEITEM hItem);
};
